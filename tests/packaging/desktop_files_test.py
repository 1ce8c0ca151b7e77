"""The files that a desktop reads: each passes its validator, and each manual page lists exactly the
options that its program's --help prints.

Usage: desktop_files_test.py BUILD_DIR SOURCE_DIR"""

import pathlib
import re
import subprocess
import sys
import unittest

BUILD_DIR = pathlib.Path(sys.argv[1])
SOURCE_DIR = pathlib.Path(sys.argv[2])
PACKAGING = BUILD_DIR / "packaging"


def run(*command):
    """Runs a command; returns its exit status and its output and errors together."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def help_options(program):
    """The options that `program --help` lists, one per line at the start of an indented line."""
    status, text = run(str(BUILD_DIR / program), "--help")
    assert status == 0, text
    options = set()
    for line in text.splitlines():
        match = re.match(r"^\s+(-[-\w]+(?:, --[-\w]+)?)\s", line)
        if match:
            options.update(name.strip() for name in match.group(1).split(","))
    return options


def manual_options(page):
    """The options that a manual page's OPTIONS section lists: the tags of its .TP entries."""
    lines = (PACKAGING / page).read_text().splitlines()
    start = lines.index(".SH OPTIONS")
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    options = set()
    for i in range(start, end - 1):
        if lines[i] == ".TP":
            tag = lines[i + 1].replace("\\-", "-")
            options.update(re.findall(r"(?<![\w-])(--?[a-z][-a-z]*)", tag))
    return options


class DesktopFiles(unittest.TestCase):
    def test_validators_accept_every_file(self):
        checks = [
            ("desktop-file-validate", str(SOURCE_DIR / "packaging" / "quorvane3.desktop")),
            ("appstreamcli", "validate", "--no-net", str(PACKAGING / "io.github.quorvane.Quorvane3.metainfo.xml")),
            ("mandoc", "-T", "lint", "-W", "style", str(PACKAGING / "quorvane3.6")),
            ("mandoc", "-T", "lint", "-W", "style", str(PACKAGING / "quorvane3-capture.6")),
        ]
        for command in checks:
            with self.subTest(command=command[0], file=command[-1]):
                status, output = run(*command)
                self.assertEqual(status, 0, output)

    def test_manual_pages_list_the_options_of_help(self):
        for program, page in (("quorvane3", "quorvane3.6"), ("quorvane3-capture", "quorvane3-capture.6")):
            with self.subTest(program=program):
                listed = help_options(program)
                self.assertTrue(listed, "no options found in --help")
                self.assertEqual(manual_options(page), listed)

    def test_desktop_entry_starts_the_launcher_with_the_drawn_icon(self):
        entry = (SOURCE_DIR / "packaging" / "quorvane3.desktop").read_text()
        self.assertIn("\nExec=quorvane3\n", entry)
        self.assertIn("\nIcon=quorvane3\n", entry)
        icons = sorted(p.relative_to(BUILD_DIR / "icons").as_posix()
                       for p in (BUILD_DIR / "icons").rglob("*.png"))
        self.assertEqual(icons, ["hicolor/%dx%d/apps/quorvane3.png" % (s, s) for s in (128, 16, 256, 32, 48, 64)])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

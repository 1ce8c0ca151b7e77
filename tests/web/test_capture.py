"""The page's capture mode gives exactly the native capture tool's state lines and picture.

Each case runs the page with ?capture&... in Chromium and quorvane3-capture with the same options
(--out capture.bmp, the script in a file), then compares #state with the tool's standard output
and the bytes behind #picture with the tool's file."""

import base64
import dataclasses
import random
import re
import subprocess
import tempfile
import unittest
import urllib.parse

import devtools
import places

CAPTURE_LIMIT_S = 300

CAPTURE_RESULT = """(() => {
  const link = document.getElementById('picture');
  const canvas = document.getElementById('screen');
  return {title: document.title, state: document.getElementById('state').textContent,
          href: link.getAttribute('href') || '', canvas: [canvas.width, canvas.height]};
})()"""


@dataclasses.dataclass
class Case:
    name: str
    pairs: list  # the query's parameters after "capture", in order
    quote: object = urllib.parse.quote_plus  # how the values are encoded


def native_arguments(pairs, script_dir):
    """The capture tool's arguments for the query's parameters."""
    arguments = []
    for index, (name, value) in enumerate(pairs):
        if name == "state":
            arguments.append("--state")
        elif name == "input":
            path = "%s/script-%d.txt" % (script_dir, index)
            with open(path, "w") as file:
                file.write(value)
            arguments += ["--input", path]
        else:
            arguments += ["--" + name, value]
    return arguments


def random_script(generator, passes):
    """Tokens of the script language at random: mostly runs of idle passes and arrow keys pressed
    and released, now and then a resize or an unknown key."""
    keys = ["left", "right", "up", "down"]
    tokens = []
    while passes > 0:
        choice = generator.random()
        if choice < 0.4:
            count = generator.randint(1, 40)
            tokens.append("%d*." % count)
            passes -= count
            continue
        if choice < 0.8:
            tokens.append(generator.choice("+-") + generator.choice(keys))
        elif choice < 0.9:
            tokens.append("size:%dx%d" % (generator.randint(0, 900), generator.randint(0, 700)))
        else:
            tokens.append("+key:%d" % generator.randint(0, 255))
        passes -= 1
    return "\n".join(" ".join(tokens[start:start + 8]) for start in range(0, len(tokens), 8))


def cases():
    with open(places.SOURCE_DIR / "docs" / "screenshot.input") as file:
        readme_script = file.read()
    listed = [
        Case("the README's example",
             [("size", "800x600"), ("frame-ms", "3.25"), ("input", readme_script), ("state", "")]),
        Case("a resize token, 16 bits, spaces as %20",
             [("size", "320x240"), ("depth", "16"), ("state", ""),
              ("input", "20*. +up 10*. size:500x300 30*. -up +left 15*. -left 10*. size:64x48 5*.")],
             urllib.parse.quote),
        Case("one pixel, 32 bits, a frame count",
             [("size", "1x1"), ("depth", "32"), ("frames", "40"), ("input", "+right 30*. -right"),
              ("state", "")]),
        Case("24 bits, Escape ends it early",
             [("size", "640x480"), ("depth", "24"), ("input", "50*. +esc 10*."), ("state", "")]),
        Case("the picture alone", [("size", "200x150"), ("frames", "25"), ("frame-ms", "12.5")]),
    ]
    generator = random.Random(1003)
    for number in range(4):
        width, height = generator.randint(1, 1000), generator.randint(1, 800)
        pairs = [("size", "%dx%d" % (width, height)), ("depth", generator.choice(["8", "16", "24", "32"])),
                 ("frame-ms", generator.choice(["0", "1", "2.5", "9.75", "11"])),
                 ("input", random_script(generator, generator.randint(50, 300))), ("state", "")]
        listed.append(Case("random script %d (%dx%d)" % (number + 1, width, height), pairs))
    return listed


# Bad parameters: the title says so and #state holds the error: the tool's own first line where the
# tool has the same parameter (None here), else text that matches the pattern given.
# The quoted file name before " line N" in a script's error.
SCRIPT_NAME = re.compile(r'"[^"]*" line')

ERROR_CASES = [
    ("a bad size", [("size", "12")], None),
    ("a bad depth", [("depth", "15")], None),
    ("an unknown token", [("input", "10*. +jump")], None),
    ("a bad repeat count", [("input", "0*.")], None),
    ("no picture at 0 x 0", [("size", "0x0")],
     r'quorvane3-capture: nothing to write to "capture\.bmp": the client area shows no picture\n'),
    ("a clip's time that is no number", [("to", "soon")], None),
    ("a clip from after its end", [("from", "3"), ("to", "1")], None),
    ("an unknown parameter", [("colour", "red")], r'quorvane3-capture: unknown parameter "colour"\n'),
    # Larger than any client area the tool takes: refused before the run, in the tool's words.
    ("a screen too large", [("size", "40000x40000"), ("depth", "32"), ("frames", "2")], None),
    # A NUL byte (%00) is part of the value or name like any other character: nothing after it is
    # dropped, so the module refuses what the tool refuses. A command line cannot hold a NUL, so
    # the tool's words for the last two are written out.
    ("a NUL inside a script token", [("frames", "2"), ("input", "+up\0garbage more"), ("state", "")], None),
    ("a NUL after a frame count", [("frames", "2\0xyz")],
     r'quorvane3-capture: bad value "2\\x00xyz" for --frames: expected a whole number of at least 1\n'),
    ("a NUL in a parameter's name", [("frames", "2"), ("state\0", "")],
     r'quorvane3-capture: unknown parameter "state\\x00"\n'),
]


class CaptureModeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def run_page(self, pairs, quote=urllib.parse.quote_plus):
        page = self.browser.new_page(800, 600)
        try:
            page.open(places.file_url(places.capture_query(pairs, quote)))
            page.wait_for("document.title.startsWith('capture ')", CAPTURE_LIMIT_S, "the capture to end")
            return page.evaluate(CAPTURE_RESULT)
        finally:
            page.close()

    def run_native(self, pairs, directory):
        out = directory + "/capture.bmp"
        arguments = [places.CAPTURE_TOOL, "--assets", str(places.ASSETS_DIR), "--out", out]
        arguments += native_arguments(pairs, directory)
        result = subprocess.run(arguments, capture_output=True, text=True, timeout=CAPTURE_LIMIT_S)
        return result, out

    def test_state_and_picture_equal_the_native_tool(self):
        for case in cases():
            with self.subTest(case.name), tempfile.TemporaryDirectory() as directory:
                native, out = self.run_native(case.pairs, directory)
                self.assertEqual(native.returncode, 0, native.stderr)
                with open(out, "rb") as file:
                    picture = file.read()
                shown = self.run_page(case.pairs, case.quote)
                self.assertEqual(shown["title"], "capture done", shown["state"])
                self.assertEqual(shown["state"], native.stdout)
                prefix = "data:image/bmp;base64,"
                self.assertTrue(shown["href"].startswith(prefix))
                self.assertEqual(base64.b64decode(shown["href"][len(prefix):]), picture)
                # The canvas shows the picture at its size.
                width = int.from_bytes(picture[18:22], "little", signed=True)
                height = int.from_bytes(picture[22:26], "little", signed=True)
                self.assertEqual(shown["canvas"], [width, abs(height)])

    def test_bad_parameters_fail_with_the_error(self):
        for name, pairs, expected in ERROR_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                shown = self.run_page(pairs)
                self.assertEqual(shown["title"], "capture failed")
                self.assertEqual(shown["href"], "")
                if expected is None:
                    native, _ = self.run_native(pairs, directory)
                    self.assertNotEqual(native.returncode, 0)
                    # A script's errors name the file that held it: the native tool's temporary
                    # file, the page's own copy of its input.
                    self.assertEqual(SCRIPT_NAME.sub('"SCRIPT" line', shown["state"]),
                                     SCRIPT_NAME.sub('"SCRIPT" line', native.stderr.splitlines()[0] + "\n"))
                else:
                    self.assertRegex(shown["state"], "^" + expected + "$")

    def test_a_long_replay_runs_in_slices_and_can_be_stopped(self):
        """A few bytes that ask for 2^40 passes, thousands of hours of replay: the page shows how far
        the capture has come as it goes on, answers all the while, and its Stop control ends it."""
        page = self.browser.new_page(800, 600)
        try:
            page.open(places.file_url(places.capture_query([("size", "320x240"), ("input", "1099511627776*.")])))
            progress = "document.getElementById('progress-text').textContent"
            passes = re.compile(r"^Replaying: (\d+) of 1099511627776 passes\.$")
            page.wait_for(progress + ".endsWith(' of 1099511627776 passes.')", CAPTURE_LIMIT_S, "the progress")
            first = passes.match(page.evaluate(progress))
            self.assertIsNotNone(first, page.evaluate(progress))
            page.wait_for("!(%s).startsWith('Replaying: %s of')" % (progress, first.group(1)), CAPTURE_LIMIT_S,
                          "the progress to move on")
            page.evaluate("document.getElementById('stop-capture').click()")
            page.wait_for("document.title.startsWith('capture ')", CAPTURE_LIMIT_S, "the capture to end")
            shown = page.evaluate(CAPTURE_RESULT)
            self.assertEqual(shown["title"], "capture failed")
            self.assertRegex(shown["state"],
                             r"^quorvane3-capture: the capture was stopped after pass \d+ of 1099511627776\n$")
            self.assertEqual(shown["href"], "")
            self.assertTrue(page.evaluate("document.getElementById('progress').hidden"))
        finally:
            page.close()

    def test_a_file_past_the_readers_limit_is_refused_unread(self):
        page = self.browser.new_page(800, 600)
        try:
            with tempfile.TemporaryDirectory() as directory:
                large = directory + "/large.txt"
                with open(large, "wb") as file:
                    file.truncate((64 << 20) + 1)
                page.open(places.file_url("?capture&file&state"))
                page.wait_for("!document.getElementById('choose').hidden", CAPTURE_LIMIT_S, "the file picker")
                picker = page.call("Runtime.evaluate", {"expression": "document.getElementById('input-file')"})
                page.call("DOM.setFileInputFiles", {"objectId": picker["result"]["objectId"], "files": [large]})
                page.wait_for("document.title.startsWith('capture ')", CAPTURE_LIMIT_S, "the refusal")
            shown = page.evaluate(CAPTURE_RESULT)
            self.assertEqual(shown["title"], "capture failed")
            self.assertEqual(shown["state"], 'quorvane3-capture: the input "large.txt" is too large: at most 64 MiB '
                                             "of input are read\n")
        finally:
            page.close()


if __name__ == "__main__":
    unittest.main()

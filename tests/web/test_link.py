"""Runs as links between the page and the native capture tool, both ways. A link that the tool
prints is taken by the page's capture mode (?capture&state&verify#run=...) and gives the tool's state
lines, notes and picture, for a clip (from, to) too; a link that the page's "Copy link" makes
replays in the tool with every check holding; a link that holds no recording is refused in the
notes and the title."""

import base64
import subprocess
import tempfile
import unittest

import devtools
import places
from test_capture import CAPTURE_LIMIT_S, CAPTURE_RESULT
from test_demo import FIRST_FRAME_MS, FIRST_FRAME_LIMIT_S, LEFT, RIGHT, hold

RECORDING = places.SOURCE_DIR / "docs" / "demo.qrec"
LINK_LIMIT_S = 30

# The link that "Copy link" made: copied, or shown to be copied by hand.
COPIED_LINK = """(async () => {
  const shown = document.getElementById('link');
  if (!shown.hidden) return shown.value;
  try { return await navigator.clipboard.readText(); } catch (error) { return shown.value; }
})()"""


class LinkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    @staticmethod
    def link():
        """The tool's link to the README's clip: the fragment alone."""
        printed = subprocess.run([places.CAPTURE_TOOL, "--input", str(RECORDING), "--link", ""],
                                 capture_output=True, text=True, timeout=CAPTURE_LIMIT_S)
        if printed.returncode != 0:
            raise AssertionError(printed.stderr)
        return printed.stdout.strip()

    def tool(self, *arguments):
        return subprocess.run([places.CAPTURE_TOOL, "--assets", str(places.ASSETS_DIR)] + list(arguments),
                              capture_output=True, text=True, timeout=CAPTURE_LIMIT_S)

    def capture(self, query_and_fragment):
        page = self.browser.new_page(800, 600)
        try:
            page.open(places.file_url(query_and_fragment))
            page.wait_for("document.title.startsWith('capture ') || document.title === 'play failed'",
                          CAPTURE_LIMIT_S, "the capture to end")
            shown = page.evaluate(CAPTURE_RESULT)
            shown["notes"] = page.evaluate("document.getElementById('notes').textContent")
            return shown
        finally:
            page.close()

    def test_the_capture_mode_takes_the_tools_link(self):
        fragment = self.link()
        with tempfile.TemporaryDirectory() as directory:
            out = directory + "/capture.bmp"
            native = self.tool("--input", fragment, "--state", "--verify", "--out", out)
            self.assertEqual(native.returncode, 0, native.stderr)
            # The page's own parameters after the run are no part of it.
            shown = self.capture("?capture&state&verify" + fragment + "&t=1&paused")
            self.assertEqual(shown["title"], "capture done", shown["state"])
            self.assertEqual(shown["state"], native.stdout)
            self.assertEqual(shown["notes"], native.stderr)
            with open(out, "rb") as file:
                self.assertEqual(base64.b64decode(shown["href"][len("data:image/bmp;base64,"):]), file.read())

    def test_a_clip_gives_the_tools_state_and_picture(self):
        with tempfile.TemporaryDirectory() as directory:
            out = directory + "/capture.bmp"
            native = self.tool("--input", str(RECORDING), "--state", "--from", "2.5", "--to", "4", "--out", out)
            self.assertEqual(native.returncode, 0, native.stderr)
            fragment = self.link()
            shown = self.capture("?capture&state&from=2.5&to=4" + fragment)
            self.assertEqual(shown["title"], "capture done", shown["state"])
            self.assertEqual(shown["state"], native.stdout)
            with open(out, "rb") as file:
                self.assertEqual(base64.b64decode(shown["href"][len("data:image/bmp;base64,"):]), file.read())

    def test_a_link_without_a_recording_is_refused(self):
        good = self.link()
        cases = [
            ("#run=", "the link holds no run: nothing follows #run="),
            ("#run=ab+c", 'the link\'s run is not base64url: character 3 is "+", not one of A-Z a-z 0-9 - _'),
            ("#run=AAAAA", "the link's run is not base64url: 5 characters leave one over, which holds no byte"),
            ("#run=____", "the link's run is not DEFLATE data"),
            (good[:len(good) // 8 * 4], "the link's run is not DEFLATE data, or is cut short"),
        ]
        for fragment, said in cases:
            with self.subTest(fragment[:20]):
                shown = self.capture("?capture&state" + fragment)
                self.assertEqual(shown["title"], "play failed")
                self.assertTrue(shown["notes"].startswith("quorvane3-capture: " + said), shown["notes"])
                self.assertEqual(shown["href"], "")

    def test_the_pages_link_replays_in_the_tool_with_every_check_holding(self):
        page = self.browser.new_page(800, 600)
        try:
            page.open(places.file_url())
            page.wait_for(FIRST_FRAME_MS, FIRST_FRAME_LIMIT_S, "the first frame")
            hold(page, RIGHT, 0.8)
            page.browser.pump(0.5)
            hold(page, LEFT, 0.6)
            page.browser.pump(1.5)
            page.evaluate("document.getElementById('copy-link').click()")
            page.wait_for("!document.getElementById('link-box').hidden", LINK_LIMIT_S, "the link")
            link = page.evaluate(COPIED_LINK)
        finally:
            page.close()
        self.assertTrue(link.startswith(places.file_url() + "#run="), link[:200])
        native = self.tool("--input", link, "--verify")
        self.assertEqual(native.returncode, 0, native.stderr)
        self.assertRegex(native.stderr, r"^quorvane3-capture: (\d+) of the input's \1 checks held\n$")


if __name__ == "__main__":
    unittest.main()

"""A run recorded in the real window replays in the page's capture mode exactly as in the native
capture tool.

The demo runs with --record in an X server of the test's own (Xvfb), steered with xdotool (a held
arrow with the server's auto-repeat, a tap, a resize), and ends with Escape; its recording goes to
the page as the input= parameter and to quorvane3-capture as --input, both with their state lines,
and the page's #state and #picture must equal the tool's output and BMP."""

import base64
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import devtools
import places
from test_capture import CAPTURE_RESULT, CAPTURE_LIMIT_S

DEMO = os.environ["QUORVANE_DEMO"]
# Generous deadlines: they fail only when something never happens.
START_LIMIT_S = 20
END_LIMIT_S = 20


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display), check=True,
                          capture_output=True, text=True, timeout=START_LIMIT_S).stdout


class VirtualDisplay:
    """Xvfb on the first free display number from 150, which it picks itself (-displayfd)."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.name = ":" + number.readline().strip()
        if self.name == ":":
            self.close()
            raise RuntimeError("Xvfb did not start")

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=END_LIMIT_S)


def record_a_run(directory):
    """Records a run steered in the window; returns the recording's text."""
    recording = directory + "/run.rec"
    display = VirtualDisplay()
    try:
        with open(directory + "/demo.err", "w") as errors:
            demo = subprocess.Popen([DEMO, "--record", recording], cwd=places.ASSETS_DIR,
                                    env=dict(os.environ, DISPLAY=display.name, HOME=directory),
                                    stdout=subprocess.DEVNULL, stderr=errors)
        try:
            window = xdotool(display.name, "search", "--sync", "--onlyvisible", "--name", "^Quorvane 3$").split()[0]
            xdotool(display.name, "windowfocus", "--sync", window)
            time.sleep(0.2)
            xdotool(display.name, "keydown", "Left")
            time.sleep(1.0)
            xdotool(display.name, "keyup", "Left")
            xdotool(display.name, "key", "Down")
            xdotool(display.name, "windowsize", window, "700", "500")
            time.sleep(0.4)
            xdotool(display.name, "key", "Escape")
            status = demo.wait(timeout=END_LIMIT_S)
        finally:
            if demo.poll() is None:
                demo.kill()
                demo.wait()
    finally:
        display.close()
    with open(directory + "/demo.err") as errors:
        said = errors.read()
    if status != 0:
        raise AssertionError("the demo ended with status %d: %s" % (status, said))
    with open(recording) as file:
        return file.read()


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class WindowRecordingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_page_replays_the_windows_recording_as_the_tool_does(self):
        with tempfile.TemporaryDirectory() as directory:
            text = record_a_run(directory)
            self.assertIn("~left", text, "the held arrow did not repeat")
            self.assertIn("size:700x500", text)

            out = directory + "/capture.bmp"
            native = subprocess.run([places.CAPTURE_TOOL, "--assets", str(places.ASSETS_DIR), "--input",
                                     directory + "/run.rec", "--state", "--verify", "--out", out],
                                    capture_output=True, text=True, timeout=CAPTURE_LIMIT_S)
            self.assertEqual(native.returncode, 0, native.stderr)
            self.assertIn("checks held", native.stderr)
            with open(out, "rb") as file:
                picture = file.read()

            page = self.browser.new_page(800, 600)
            try:
                page.open(places.file_url(places.capture_query([("input", text), ("state", "")])))
                page.wait_for("document.title.startsWith('capture ')", CAPTURE_LIMIT_S, "the capture to end")
                shown = page.evaluate(CAPTURE_RESULT)
            finally:
                page.close()
            self.assertEqual(shown["title"], "capture done", shown["state"])
            self.assertEqual(shown["state"], native.stdout)
            prefix = "data:image/bmp;base64,"
            self.assertTrue(shown["href"].startswith(prefix))
            self.assertEqual(base64.b64decode(shown["href"][len(prefix):]), picture)


if __name__ == "__main__":
    unittest.main()

"""The page's recording against the native capture tool, both ways. The demo in the page is steered
with held arrow keys and its run saved through the "Save recording" control, reached with the
keyboard: the file that the browser downloads replays in quorvane3-capture with every check holding,
to exactly the frame that the canvas showed when it was saved. Given to the page's capture mode by
its file picker or dropped on the page, the same file gives the tool's state lines and picture."""

import base64
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import devtools
import picture
import places
from test_demo import FIRST_FRAME_MS, FIRST_FRAME_LIMIT_S, LEFT, RIGHT, hold
from test_capture import CAPTURE_LIMIT_S, CAPTURE_RESULT

UP = ("ArrowUp", "ArrowUp", 0x26)
TAB = ("Tab", "Tab", 0x09)
ENTER = ("Enter", "Enter", 0x0D)
DOWNLOAD_LIMIT_S = 30
RECORDING_NAME = re.compile(r"^quorvane3-[0-9]{8}-[0-9]{6}\.txt$")

# What the canvas shows when the page hands the recording to the browser, kept as base64 RGBA in
# window.savedFrames: the page makes the file's address in the same turn as it reads the text.
SAVE_WATCH = """(() => {
  const create = URL.createObjectURL;
  window.savedFrames = [];
  URL.createObjectURL = function(blob) {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let start = 0; start < data.length; start += 0x8000)
      binary += String.fromCharCode.apply(null, data.subarray(start, start + 0x8000));
    window.savedFrames.push({width: canvas.width, height: canvas.height, rgba: btoa(binary)});
    return create.call(URL, blob);
  };
})();"""


class RecordingTest(unittest.TestCase):
    recording = None  # (path of the saved file, the canvas's picture when it was saved)

    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()
        cls.directory = pathlib.Path(tempfile.mkdtemp(prefix="quorvane3-recording-"))
        cls.downloads = cls.directory / "downloads"
        cls.downloads.mkdir()
        cls.browser.call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(cls.downloads)})

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.directory, ignore_errors=True)

    def record(self):
        """Steers the page's demo, saves its recording with the keyboard and waits for the file;
        made once for the class."""
        if RecordingTest.recording is not None:
            return RecordingTest.recording
        page = self.browser.new_page(800, 600)
        try:
            page.before_load(SAVE_WATCH)
            page.open(places.file_url())
            page.wait_for(FIRST_FRAME_MS, FIRST_FRAME_LIMIT_S, "the first frame")
            # Faster, then a turn each way: a run of a few seconds, so that checks fall inside it.
            hold(page, UP, 0.5)
            page.browser.pump(0.5)
            hold(page, RIGHT, 0.8)
            page.browser.pump(0.5)
            hold(page, LEFT, 0.6)
            page.browser.pump(1.0)
            # The control is the page's first stop for Tab, and Enter presses it.
            page.key("keyDown", *TAB)
            page.key("keyUp", *TAB)
            self.assertEqual(page.evaluate("document.activeElement.id"), "save-recording")
            page.key("keyDown", *ENTER, text="\r")
            page.key("keyUp", *ENTER)
            saved = page.wait_for("window.savedFrames[0]", DOWNLOAD_LIMIT_S, "the recording to be saved")
            deadline = time.monotonic() + DOWNLOAD_LIMIT_S
            while True:
                files = [path for path in self.downloads.iterdir() if not path.name.endswith(".crdownload")]
                if files:
                    break
                if time.monotonic() > deadline:
                    self.fail("no recording was downloaded")
                page.browser.pump(0.1)
        finally:
            page.close()
        self.assertEqual(len(files), 1)
        self.assertRegex(files[0].name, RECORDING_NAME)
        shown = picture.Picture(saved["width"], saved["height"], base64.b64decode(saved["rgba"]))
        RecordingTest.recording = (files[0], shown)
        return RecordingTest.recording

    def run_tool(self, recording, out):
        return subprocess.run([places.CAPTURE_TOOL, "--assets", str(places.ASSETS_DIR), "--input", str(recording),
                               "--out", str(out), "--state", "--verify"],
                              capture_output=True, text=True, timeout=CAPTURE_LIMIT_S)

    def test_the_tool_replays_the_pages_recording_to_its_frame(self):
        recording, shown = self.record()
        text = recording.read_text()
        self.assertTrue(text.startswith("quorvane3-recording 1 size:800x600 at:0,0 depth:8 clock:1000000\n"),
                        text[:200])
        for steered in ["+up", "-up", "+right", "~right", "-right", "+left", "-left"]:
            self.assertRegex(text, r"(^|[;*\n])%s([;\n])" % re.escape(steered))
        self.assertRegex(text, r"\ncheck:[0-9a-f]{16}:[0-9a-f]{16}\n")
        out = self.directory / "replayed.bmp"
        native = self.run_tool(recording, out)
        self.assertEqual(native.returncode, 0, native.stderr)
        checks = text.count("\ncheck:")
        self.assertEqual(native.stderr, "quorvane3-capture: %d of the input's %d checks held\n" % (checks, checks))
        replayed = picture.bmp_picture(out.read_bytes())
        self.assertEqual((replayed.width, replayed.height), (shown.width, shown.height))
        self.assertTrue(replayed.rgba == shown.rgba, "the replay's picture differs from the page's frame")

    def test_the_capture_mode_replays_a_recording_file(self):
        recording, _ = self.record()
        out = self.directory / "capture.bmp"
        native = self.run_tool(recording, out)
        self.assertEqual(native.returncode, 0, native.stderr)
        for how in ["the file picker", "a drop on the page"]:
            with self.subTest(how):
                page = self.browser.new_page(800, 600)
                try:
                    page.open(places.file_url("?capture&file&state&verify"))
                    page.wait_for("!document.getElementById('choose').hidden", CAPTURE_LIMIT_S, "the file picker")
                    if how == "the file picker":
                        picker = page.call("Runtime.evaluate",
                                           {"expression": "document.getElementById('input-file')"})
                        page.call("DOM.setFileInputFiles",
                                  {"objectId": picker["result"]["objectId"], "files": [str(recording)]})
                    else:
                        data = {"items": [], "files": [str(recording)], "dragOperationsMask": 1}
                        for kind in ["dragEnter", "dragOver", "drop"]:
                            page.call("Input.dispatchDragEvent", {"type": kind, "x": 400, "y": 300, "data": data})
                    page.wait_for("document.title.startsWith('capture ')", CAPTURE_LIMIT_S, "the capture to end")
                    shown = page.evaluate(CAPTURE_RESULT)
                    notes = page.evaluate("document.getElementById('notes').textContent")
                finally:
                    page.close()
                self.assertEqual(shown["title"], "capture done", shown["state"])
                self.assertEqual(shown["state"], native.stdout)
                self.assertEqual(notes, native.stderr)
                prefix = "data:image/bmp;base64,"
                self.assertTrue(shown["href"].startswith(prefix))
                self.assertEqual(base64.b64decode(shown["href"][len(prefix):]), out.read_bytes())


if __name__ == "__main__":
    unittest.main()

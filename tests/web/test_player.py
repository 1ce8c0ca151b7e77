"""The page's player against the native capture tool. A link that the tool prints plays in the page,
from its t= and paused; whatever way the player got to a pass (starting there, a key, a button, the
seek bar), the canvas shows exactly the tool's picture of that pass, and #position says the pass. A
recording chosen with the file picker plays too; a departure from the recording stops the playback
with the tool's line in the notes, and a link or a file that holds no recording to play is refused
there, with the title "play failed". The player's speed on a 10-minute recording is measured and
printed, never asserted."""

import json
import random
import re
import statistics
import subprocess
import tempfile
import unittest

import devtools
import picture
import places
from test_capture import CAPTURE_LIMIT_S
from test_demo import GAMEPADS

RECORDING = places.SOURCE_DIR / "docs" / "demo.qrec"
PLAY_LIMIT_S = 60
POSITION = re.compile(r"^pass (\d+) of (\d+), (\d+\.\d\d) s$")

# (key, code, virtual-key code, text) as the keyboard sends them.
PERIOD = (".", "Period", 0xBE, ".")
LEFT = ("ArrowLeft", "ArrowLeft", 0x25, "")
SPACE = (" ", "Space", 0x20, " ")
END = ("End", "End", 0x23, "")
HOME = ("Home", "Home", 0x24, "")
RIGHT = ("ArrowRight", "ArrowRight", 0x27, "")
UP = ("ArrowUp", "ArrowUp", 0x26, "")
DOWN = ("ArrowDown", "ArrowDown", 0x28, "")
BACKSPACE = ("Backspace", "Backspace", 0x08, "")

# The time from each key to the change of #position that it brings, in window.seekTimes.
SEEK_WATCH = """window.seekTimes = [];
document.addEventListener('keydown', () => (window.keyAt = performance.now()), true);
new MutationObserver(() => {
  if (window.keyAt === undefined) return;
  window.seekTimes.push(performance.now() - window.keyAt);
  window.keyAt = undefined;
}).observe(document.getElementById('position'), {childList: true, characterData: true, subtree: true});"""


# The DevTools protocol's modifier bits.
ALT = 1
CTRL = 2
META = 4
SHIFT = 8


def press(page, key, modifiers=0):
    name, code, virtual_key, text = key
    for kind in ["keyDown", "keyUp"]:
        page.call("Input.dispatchKeyEvent",
                  {"type": kind, "key": name, "code": code, "windowsVirtualKeyCode": virtual_key,
                   "nativeVirtualKeyCode": virtual_key, "modifiers": modifiers,
                   "text": text if kind == "keyDown" else ""})


class PlayerPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()
        cls.directory = tempfile.TemporaryDirectory()
        printed = subprocess.run([places.CAPTURE_TOOL, "--input", str(RECORDING), "--link", ""],
                                 capture_output=True, timeout=CAPTURE_LIMIT_S, text=True)
        if printed.returncode != 0:
            raise AssertionError(printed.stderr)
        cls.link = printed.stdout.strip()
        cls.passes = cls.tool("--input", str(RECORDING), "--state").stdout.count("\n")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.directory.cleanup()

    def setUp(self):
        self.page = self.browser.new_page(900, 800)

    def tearDown(self):
        self.page.close()

    @staticmethod
    def tool(*arguments):
        return subprocess.run([places.CAPTURE_TOOL, "--assets", str(places.ASSETS_DIR)] + list(arguments),
                              capture_output=True, timeout=CAPTURE_LIMIT_S, text=True)

    def tool_picture(self, *clip):
        """The pass that the tool ends at for the clip's options, and its picture."""
        out = self.directory.name + "/tool.bmp"
        native = self.tool("--input", str(RECORDING), "--state", "--out", out, *clip)
        self.assertEqual(native.returncode, 0, native.stderr)
        with open(out, "rb") as file:
            return native.stdout.count("\n"), picture.bmp_picture(file.read())

    def position(self):
        """The pass that #position says, and its seconds."""
        text = self.page.evaluate("document.getElementById('position').textContent")
        found = POSITION.match(text)
        self.assertTrue(found, text)
        self.assertEqual(int(found.group(2)), self.passes)
        return int(found.group(1)), float(found.group(3))

    def expect_pass(self, number, shown):
        """Waits for #position to say the pass, then compares the canvas with the tool's picture."""
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass %d of ')" % number,
                           PLAY_LIMIT_S, "pass %d" % number)
        canvas = picture.canvas_picture(self.page)
        self.assertEqual((canvas.width, canvas.height), (shown.width, shown.height))
        self.assertTrue(canvas.rgba == shown.rgba, "the canvas differs from the tool's picture of pass %d" % number)

    def choose(self, path):
        self.page.wait_for("!document.getElementById('choose').hidden", PLAY_LIMIT_S, "the file picker")
        picker = self.page.call("Runtime.evaluate", {"expression": "document.getElementById('input-file')"})
        self.page.call("DOM.setFileInputFiles", {"objectId": picker["result"]["objectId"], "files": [str(path)]})

    def test_a_tools_link_plays_from_its_time_and_the_keys_move_it(self):
        self.page.open(places.file_url(self.link + "&t=6&paused"))
        at, shown = self.tool_picture("--to", "6")
        self.expect_pass(at, shown)
        _, seconds = self.position()
        self.assertTrue(self.page.evaluate("document.getElementById('playback').textContent.endsWith(' paused')"))

        press(self.page, PERIOD)
        self.expect_pass(at + 1, self.tool_picture("--frames", str(at + 1))[1])

        press(self.page, LEFT)
        self.page.wait_for("!document.getElementById('position').textContent.startsWith('pass %d of ')" % (at + 1),
                           PLAY_LIMIT_S, "the seek back")
        back, back_seconds = self.position()
        self.assertAlmostEqual(seconds - back_seconds, 5, delta=0.05)
        self.expect_pass(back, self.tool_picture("--frames", str(back))[1])

        press(self.page, SPACE)
        self.page.wait_for("document.getElementById('position').textContent !== 'pass %d of %d, %.2f s'"
                           % (back, self.passes, back_seconds), PLAY_LIMIT_S, "the playback to move on")
        self.assertGreater(self.position()[0], back)

    def test_the_other_keys(self):
        self.page.open(places.file_url(self.link + "&t=3&paused"))
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass 2')", PLAY_LIMIT_S,
                           "the start")
        position = "document.getElementById('position').textContent"
        playback = "document.getElementById('playback').textContent"
        last = "pass %d of " % self.passes
        # Each key, with its modifiers, and what the page then says.
        steps = [
            (END, 0, position, last),
            (HOME, 0, position, "pass 1 of "),
            (RIGHT, SHIFT, position, last),  # 30 s on, past the end of the 8 s run
            (PERIOD, SHIFT, position, last),  # ">" is "." with Shift: no pass after the last
            (("0", "Digit0", 0x30, "0"), 0, position, "pass 1 of "),
            (("%", "Digit5", 0x35, "%"), SHIFT, position, "pass "),  # "%" is 5 with Shift
            (UP, 0, playback, "2x paused"),
            (UP, 0, playback, "4x paused"),
        ] + [(DOWN, 0, playback, speed + " paused") for speed in ["2x", "1x", "1/2x", "1/4x", "1/8x", "1/8x"]] + [
            (BACKSPACE, 0, playback, "1/8x paused"),
            (SPACE, 0, playback, "1/8x backwards"),
            (SPACE, 0, playback, "1/8x paused"),
        ]
        for key, modifiers, where, said in steps:
            with self.subTest(key[0], modifiers=modifiers, said=said):
                press(self.page, key, modifiers)
                self.page.wait_for("%s.startsWith(%r) || %s.endsWith(' ' + %r)" % (where, said, where, said),
                                   PLAY_LIMIT_S, said)
                self.browser.pump(0.05)
                if key[1] == "Digit5":
                    total = float(re.search(r"/ 00:(\d\d\.\d\d)", self.page.evaluate(playback)).group(1))
                    self.assertAlmostEqual(self.position()[1], total / 2, delta=0.03)

    def test_keys_with_ctrl_alt_or_meta_are_the_browsers_and_the_keypads_digits_seek(self):
        self.page.open(places.file_url(self.link + "&t=3&paused"))
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass 2')", PLAY_LIMIT_S,
                           "the start")
        at, _ = self.position()
        # Whether each key press was kept from the browser, seen after the page's own handlers.
        self.page.evaluate("window.kept = []; window.addEventListener('keydown', (event) =>"
                           " window.kept.push(event.defaultPrevented))")
        for modifiers in [CTRL, ALT, META]:
            press(self.page, END, modifiers)
        press(self.page, PERIOD)
        # Had End gone to the last pass, "." would find no pass after it.
        self.expect_pass(at + 1, self.tool_picture("--frames", str(at + 1))[1])
        self.assertEqual(self.page.evaluate("window.kept"), [False, False, False, True])

        press(self.page, ("5", "Numpad5", 0x65, "5"))
        self.page.wait_for("!document.getElementById('position').textContent.startsWith('pass %d of ')" % (at + 1),
                           PLAY_LIMIT_S, "the seek to half the run")
        self.browser.pump(0.05)
        playback = self.page.evaluate("document.getElementById('playback').textContent")
        total = float(re.search(r"/ 00:(\d\d\.\d\d)", playback).group(1))
        self.assertAlmostEqual(self.position()[1], total / 2, delta=0.03)

    def test_the_seek_bar_and_the_buttons(self):
        self.page.open(places.file_url(self.link + "&paused"))
        self.expect_pass(1, self.tool_picture("--frames", "1")[1])
        self.page.evaluate("(() => { const bar = document.getElementById('seek'); bar.value = 4;"
                           " bar.dispatchEvent(new Event('input')); })()")
        at, shown = self.tool_picture("--to", "4")
        self.expect_pass(at, shown)
        self.page.evaluate("document.querySelector('[data-control=stepBack]').click()")
        self.expect_pass(at - 1, self.tool_picture("--frames", str(at - 1))[1])
        for _ in range(2):
            self.page.evaluate("document.querySelector('[data-control=faster]').click()")
        self.page.wait_for("document.getElementById('playback').textContent.endsWith(' 4x paused')", PLAY_LIMIT_S,
                           "four times the speed")

    def tap_button(self, button):
        self.page.evaluate("window.pad(0).buttons[%d].pressed = true" % button)
        self.browser.pump(0.1)
        self.page.evaluate("window.pad(0).buttons[%d].pressed = false" % button)

    def test_a_gamepads_start_pauses_and_its_shoulders_seek(self):
        self.page.before_load(GAMEPADS)
        self.page.open(places.file_url(self.link + "&t=1"))
        self.page.wait_for("/^pass \\d+ of \\d+, [2-9]/.test(document.getElementById('position').textContent)",
                           PLAY_LIMIT_S, "the playback to pass 2 s")
        self.tap_button(9)  # Start
        self.page.wait_for("document.getElementById('playback').textContent.endsWith(' paused')", PLAY_LIMIT_S,
                           "the pause")
        self.browser.pump(0.1)
        paused, seconds = self.position()
        self.tap_button(5)  # the right shoulder
        self.page.wait_for("!document.getElementById('position').textContent.startsWith('pass %d of ')" % paused,
                           PLAY_LIMIT_S, "the seek")
        self.assertAlmostEqual(self.position()[1] - seconds, 5, delta=0.05)

    def test_a_chosen_recording_plays(self):
        self.page.open(places.file_url("?play&t=3&paused"))
        self.choose(RECORDING)
        at, shown = self.tool_picture("--to", "3")
        self.expect_pass(at, shown)

    def test_a_departure_stops_the_playback_with_the_tools_line(self):
        # A check that the run cannot meet: its state's hash changed.
        text = RECORDING.read_text()
        check = re.findall(r"check:([0-9a-f]{16}):", text)[2]
        departing = self.directory.name + "/departing.qrec"
        with open(departing, "w") as file:
            file.write(text.replace(check, "0" * 16))
        native = self.tool("--input", departing, "--verify")
        said = native.stderr.removeprefix("quorvane3-capture: ")
        departed = int(re.search(r"after pass (\d+)", said).group(1))

        self.page.open(places.file_url("?play&paused"))
        self.choose(departing)
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass 1 of ')", PLAY_LIMIT_S,
                           "the first pass")
        self.page.evaluate("document.querySelector('[data-control=togglePause]').click()")
        self.page.wait_for("document.getElementById('notes').textContent", PLAY_LIMIT_S, "the departure")
        self.assertEqual(self.page.evaluate("document.getElementById('notes').textContent"), "quorvane3: " + said)
        shown, _ = self.position()
        self.assertEqual(shown, departed - 1)
        self.expect_pass(shown, self.tool_picture("--frames", str(shown))[1])
        self.assertTrue(self.page.evaluate("document.getElementById('playback').textContent.endsWith(' paused')"))

    def long_recording(self):
        """The README's clip without its end, then 60,000 passes of 10 ms, turning now and then."""
        lines = RECORDING.read_text().splitlines()[:-2]
        for index in range(60000):
            turn = {100: "+left;", 140: "-left;"}.get(index % 500, "")
            lines.append(turn + ("@10100,3,450" if turn else "@10100,450"))
        lines.append("+esc;@3127,2,514")
        path = self.directory.name + "/long.qrec"
        with open(path, "w") as file:
            file.write("\n".join(lines) + "\n")
        return path, self.passes + 60000

    def test_a_long_recording_is_measured(self):
        path, passes = self.long_recording()
        self.page.open(places.file_url("?play&paused"))
        self.page.wait_for("!document.getElementById('choose').hidden", PLAY_LIMIT_S, "the file picker")
        chosen = self.page.evaluate("performance.now()")
        self.choose(path)
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass 1 of ')", PLAY_LIMIT_S,
                           "the first pass")
        opened = self.page.evaluate("performance.getEntriesByName('first-frame')[0].startTime") - chosen
        self.page.evaluate(SEEK_WATCH)
        press(self.page, END)
        self.page.wait_for("document.getElementById('position').textContent.startsWith('pass %d of ')" % passes,
                           PLAY_LIMIT_S, "the last pass")
        at_end = self.page.evaluate("window.seekTimes[0]")
        generator = random.Random(25)
        for _ in range(40):
            digit = str(generator.randrange(10))
            press(self.page, (digit, "Digit" + digit, 0x30 + int(digit), digit))
            self.browser.pump(0.1)
        seeks = self.page.evaluate("window.seekTimes.slice(1)")
        measures = {"passes": passes, "opened_ms": round(opened, 1), "end_after_open_ms": round(at_end, 1),
                    "seeks": len(seeks), "seek_median_ms": round(statistics.median(seeks), 1),
                    "seek_worst_ms": round(max(seeks), 1)}
        print("\nmeasured: " + json.dumps(measures))

    def test_what_cannot_be_played_is_refused(self):
        good = self.link
        script = self.directory.name + "/script.txt"
        with open(script, "w") as file:
            file.write("30*. +left 12*. -left\n")
        # Refused by its size alone, never read: it holds nothing.
        large = self.directory.name + "/large.qrec"
        with open(large, "wb") as file:
            file.truncate((64 << 20) + 1)
        cases = [
            ("#run=", None, "quorvane3: the link holds no run: nothing follows #run="),
            ("#run=ab+c", None, 'quorvane3: the link\'s run is not base64url: character 3 is "+"'),
            (good[:len(good) // 8 * 4], None, "quorvane3: the link's run is not DEFLATE data, or is cut short"),
            (good + "&t=soon", None, 'quorvane3: bad value "soon" for t: expected seconds from 0 to 100000000'),
            ("?play", script, "quorvane3: only a recording can be played: this script was written by hand"),
            ("?play", large, 'quorvane3: the input "large.qrec" is too large: at most 64 MiB of input are read'),
        ]
        for address, chosen, said in cases:
            with self.subTest(chosen or address[:20]):
                self.page.close()
                self.page = self.browser.new_page(900, 800)
                self.page.open(places.file_url(address))
                if chosen:
                    self.choose(chosen)
                self.page.wait_for("document.title === 'play failed'", PLAY_LIMIT_S, "the refusal")
                notes = self.page.evaluate("document.getElementById('notes').textContent")
                self.assertTrue(notes.startswith(said), notes)
                self.assertEqual(notes.count("\n"), 1, notes)
                self.assertTrue(self.page.evaluate("document.getElementById('player').hidden"))


if __name__ == "__main__":
    unittest.main()

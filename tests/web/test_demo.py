"""The demo in the page, as a person meets it in Chromium: the arena on the canvas, arrow keys that
steer, a resize, Escape, and a missing bitmap. Times are measured and printed, never asserted."""

import json
import shutil
import subprocess
import tempfile
import time
import unittest

import devtools
import picture
import places

WIDTH, HEIGHT = 800, 600
FIRST_FRAME_LIMIT_S = 60
# The demo moves one step a frame, however fast the machine draws them: the tests wait for what a
# number of frames shows, up to this long, rather than for a time.
PICTURE_LIMIT_S = 30
# The page's whole download in bytes at most: index.html, its scripts and the module.
PAGE_BYTES_AT_MOST = 400_000
WELCOME_LINE = "Welcome to the Plinth/DX demo"
WELCOME_LINE_Y = 360 + 120 - 8  # the console's one line, at its bottom, 360 px down the view



def about_canvas(expression):
    """A script that evaluates the expression with `canvas` the demo's canvas."""
    return "(() => { const canvas = document.getElementById('screen'); return %s; })()" % expression


FIRST_FRAME_MS = "(performance.getEntriesByName('first-frame')[0] || {}).startTime"

# What the page's own key handlers made of the last key: a listener on the window, which hears the
# key after the demo's listener on the document.
KEY_WATCH = """window.addEventListener('keydown', (event) => {
  window.lastKey = {key: event.key, prevented: event.defaultPrevented};
});"""

# Every key event that reaches the window, in order, as [type, key, code, repeat].
KEY_LOG = """window.keyLog = [];
for (const type of ['keydown', 'keyup']) {
  window.addEventListener(type, (event) => {
    window.keyLog.push([event.type, event.key, event.code, event.repeat]);
  });
}"""

# A stand-in for the browser's gamepads: window.pads holds what navigator.getGamepads() returns,
# and window.pad(index) makes a pad of the standard mapping at rest, or gives the one there.
GAMEPADS = """window.pads = [];
window.pad = (index) => {
  if (!window.pads[index]) {
    window.pads[index] = {index: index, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                          buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
  }
  return window.pads[index];
};
navigator.getGamepads = () => window.pads.slice();"""

# (key, code, virtual-key code) as the keyboard sends them.
LEFT = ("ArrowLeft", "ArrowLeft", 0x25)
RIGHT = ("ArrowRight", "ArrowRight", 0x27)
ESCAPE = ("Escape", "Escape", 0x1B)


def tap(page, key):
    page.key("keyDown", *key)
    page.key("keyUp", *key)


def hold(page, key, seconds):
    """Holds the key: a press, auto-repeats every 30 ms, the release."""
    page.key("keyDown", *key)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        page.browser.pump(0.03)
        page.key("keyDown", *key, repeat=True)
    page.key("keyUp", *key)


def colourful(colour):
    """A pixel of the tiles: neither black nor a grey of the stars, the trail or the text."""
    red, green, blue = colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF
    return not (red == green == blue)


class DemoPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.glyphs = picture.load_glyphs(places.SOURCE_DIR / "assets" / "font.bmp")
        cls.browser = devtools.Browser()
        places.OUTPUT_DIR.mkdir(parents=True, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.page = self.browser.new_page(WIDTH, HEIGHT)
        self.page.before_load(KEY_WATCH)

    def tearDown(self):
        self.page.close()

    def start(self, url):
        """Opens the demo and waits for its first frame; returns the time from the page's start to it."""
        self.page.open(url)
        return self.page.wait_for(FIRST_FRAME_MS, FIRST_FRAME_LIMIT_S, "the first frame")

    def wait_for_picture(self, test, what):
        """Takes the canvas's picture until the test passes on it; returns that picture."""
        deadline = time.monotonic() + PICTURE_LIMIT_S
        while True:
            shot = picture.canvas_picture(self.page)
            if test(shot):
                return shot
            if time.monotonic() > deadline:
                self.fail("the canvas never showed " + what)
            self.browser.pump(0.1)

    def trail(self, shot):
        """The worm's trail: the white pixels joined to the head at the centre of the picture."""
        return picture.white_component_at(shot, shot.width // 2, shot.height // 2, 2)

    def wait_for_scene(self, width, height, overlay=True):
        """Waits for a picture of the size with the worm's trail grown to 10 pixels at least, and
        checks that it shows the scene; returns it."""
        shot = self.wait_for_picture(
            lambda shot: (shot.width, shot.height) == (width, height) and len(self.trail(shot)) >= 10,
            "a %d x %d picture with the worm at its centre" % (width, height))
        self.expect_scene(shot, width, height, overlay)
        return shot

    def expect_scene(self, shot, width, height, overlay):
        """The head of the worm at the centre with its trail, the arena's tiles, the console's
        welcome line and, unless tiles may lie under it, the frame-time overlay (read as exactly
        the white pixels of its glyphs). The worm starts near the arena's top-left corner, so in
        the first seconds of a view of 800 x 600 or 400 x 300 only stars lie under the overlay."""
        self.assertEqual((shot.width, shot.height), (width, height))
        self.assertGreaterEqual(len(self.trail(shot)), 10)
        self.assertGreater(shot.count(colourful), 500)
        if height >= WELCOME_LINE_Y + 8:
            self.assertEqual(picture.read_keyed_text(shot, 0, WELCOME_LINE_Y, picture.WHITE,
                                                     sorted(set(WELCOME_LINE)), self.glyphs), WELCOME_LINE)
        if overlay:
            self.assertRegex(picture.read_frame_time(shot, self.glyphs), r"^[0-9]{0,4}\.[0-9]{2} MSPF$")

    def test_the_canvas_shows_the_arena(self):
        # The page from disk and from a web server; at a scale of 2 each pixel is a 2 x 2 block.
        with places.loopback_server() as server:
            for name, url, scale in [("from disk", places.file_url(), 1),
                                     ("over HTTP", server + "index.html", 1),
                                     ("at scale 2", places.file_url("?scale=2"), 2)]:
                with self.subTest(name):
                    self.page.close()
                    self.page = self.browser.new_page(WIDTH, HEIGHT)
                    first_frame_ms = self.start(url)
                    print("\n%s: first frame %.0f ms after the page's start" % (name, first_frame_ms))
                    self.wait_for_scene(WIDTH // scale, HEIGHT // scale)
                    self.assertEqual(self.page.evaluate(
                        about_canvas("[canvas.style.width, canvas.style.height, document.title]")),
                        ["%dpx" % WIDTH, "%dpx" % HEIGHT, "Quorvane 3"])

    def test_the_overlay_reads_the_frame_time(self):
        """Measures, at 800 x 600: the page's size, its first frame and the overlay's average."""
        first_frame_ms = self.start(places.file_url())
        self.browser.pump(3.0)
        overlay = picture.read_frame_time(picture.canvas_picture(self.page), self.glyphs)
        self.assertRegex(overlay, r"^[0-9]{0,4}\.[0-9]{2} MSPF$")
        size = sum(path.stat().st_size for path in places.SITE_DIR.iterdir())
        measures = {"page_bytes": size, "first_frame_ms": round(first_frame_ms, 1), "overlay": overlay}
        print("\nmeasured: " + json.dumps(measures))
        with open(places.OUTPUT_DIR / "web-measures.json", "w") as file:
            json.dump(measures, file)
        # The whole page is one download, the module's WebAssembly inside its script: a page
        # opened from disk cannot fetch another file. It is kept to 400 KB.
        self.assertLessEqual(size, PAGE_BYTES_AT_MOST)

    def bend(self, shot):
        """The angle between the directions of the trail 10 to 30 and 60 to 90 pixels behind the
        head; None while the trail is shorter than that."""
        centre_x, centre_y = shot.width // 2, shot.height // 2
        points = self.trail(shot)
        near = picture.mean_direction(points, centre_x, centre_y, 10, 30)
        far = picture.mean_direction(points, centre_x, centre_y, 60, 90)
        return None if near is None or far is None else picture.angle_between(near, far)

    def test_held_arrow_keys_steer(self):
        # Without keys the worm runs straight: its trail near the head and further back point the
        # same way, once it is long enough.
        self.start(places.file_url())
        straight = self.wait_for_picture(lambda shot: self.bend(shot) is not None, "a trail of 90 pixels")
        self.assertLess(self.bend(straight), 0.1)

        # Holding Left bends it, and the browser does not act on the arrow key itself. The worm
        # starts near the arena's top-left corner heading down and to the right: turning left, it
        # circles in the open rather than under the walls' tiles, and keeps circling once the key
        # is up.
        self.page.close()
        self.page = self.browser.new_page(WIDTH, HEIGHT)
        self.page.before_load(KEY_WATCH)
        self.start(places.file_url())
        self.browser.pump(0.3)
        hold(self.page, LEFT, 1.0)
        self.assertEqual(self.page.evaluate("window.lastKey"), {"key": "ArrowLeft", "prevented": True})
        self.wait_for_picture(lambda shot: (self.bend(shot) or 0.0) > 0.15, "a bent trail")
        self.page.screenshot(places.OUTPUT_DIR / "web-screenshot.png")

    def centre_of(self, selector):
        """The centre of an element of the page, in CSS pixels."""
        return self.page.evaluate(
            "(() => { const r = document.querySelector('%s').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % selector)

    def touch(self, kind, points):
        self.page.call("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": finger} for finger, (x, y) in points]})

    def test_touch_controls_hold_keys_as_the_keyboard_does(self):
        # With a mouse for a pointer, the page shows no controls.
        self.start(places.file_url())
        self.assertTrue(self.page.evaluate("document.getElementById('touch-controls').hidden"))

        # On a touch screen they show; a finger held on Left sends what a held Left key sends, a
        # press and a release, and the worm bends as under the key. Two fingers hold two keys.
        self.page.close()
        self.page = self.browser.new_page(WIDTH, HEIGHT)
        self.page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.page.before_load(KEY_LOG)
        self.start(places.file_url())
        self.assertFalse(self.page.evaluate("document.getElementById('touch-controls').hidden"))
        left = self.centre_of("#touch-controls .left")
        up = self.centre_of("#touch-controls .up")
        self.browser.pump(0.3)
        self.touch("touchStart", [(1, left)])
        self.browser.pump(1.0)
        self.touch("touchEnd", [])
        self.wait_for_picture(lambda shot: (self.bend(shot) or 0.0) > 0.15, "a bent trail")
        self.touch("touchStart", [(1, left)])
        self.touch("touchStart", [(1, left), (2, up)])
        self.touch("touchMove", [(2, up)])
        self.touch("touchEnd", [])
        self.assertEqual(self.page.evaluate("window.keyLog"), [
            ["keydown", "ArrowLeft", "ArrowLeft", False], ["keyup", "ArrowLeft", "ArrowLeft", False],
            ["keydown", "ArrowLeft", "ArrowLeft", False], ["keydown", "ArrowUp", "ArrowUp", False],
            ["keyup", "ArrowLeft", "ArrowLeft", False], ["keyup", "ArrowUp", "ArrowUp", False]])

    def pad_page(self):
        """A fresh page with the stand-in gamepads and the key log, the demo running in it."""
        self.page.close()
        self.page = self.browser.new_page(WIDTH, HEIGHT)
        self.page.before_load(GAMEPADS)
        self.page.before_load(KEY_LOG)
        self.start(places.file_url())
        self.browser.pump(0.3)

    def pad_keys(self, script, frames=6):
        """Runs the script on the stand-in pads, lets the page read them for a few frames and
        returns the key events they gave, which the log then forgets."""
        self.page.evaluate(script)
        self.page.evaluate("new Promise((done) => { let left = %d; const next = () =>"
                           " (--left > 0 ? requestAnimationFrame(next) : done()); next(); })" % frames)
        return self.page.evaluate("window.keyLog.splice(0)")

    def test_a_gamepad_steers_as_the_arrow_keys_do(self):
        # The left stick held left bends the worm as the Left key does: a press, the keyboard's
        # repeats, a release.
        self.pad_page()
        self.assertEqual(self.pad_keys("window.pad(0).axes[0] = -1"),
                         [["keydown", "ArrowLeft", "ArrowLeft", False]])
        self.browser.pump(1.0)
        self.wait_for_picture(lambda shot: (self.bend(shot) or 0.0) > 0.15, "a bent trail")
        repeats = self.pad_keys("window.pad(0).axes[0] = 0")
        self.assertGreater(len(repeats), 1)
        self.assertEqual(repeats[-1], ["keyup", "ArrowLeft", "ArrowLeft", False])
        self.assertEqual(set(map(tuple, repeats[:-1])), {("keydown", "ArrowLeft", "ArrowLeft", True)})
        print("gamepad repeats while the stick was held for about 1.4 s: %d" % (len(repeats) - 1))

    def test_a_gamepads_stick_has_a_dead_zone_and_hysteresis(self):
        self.pad_page()
        down = [["keydown", "ArrowDown", "ArrowDown", False]]
        up = [["keyup", "ArrowDown", "ArrowDown", False]]
        for script, keys in [
                ("window.pad(0).axes[1] = 0.24", []),            # inside the dead zone
                ("window.pad(0).axes[1] = 0.25", down),          # a quarter of its travel
                ("window.pad(0).axes[1] = 0.2", []),             # near the edge: still held
                ("window.pad(0).axes[1] = 0.25", []),
                ("window.pad(0).axes[1] = 0.18", up),            # back inside three sixteenths
                ("window.pad(0).axes[1] = 0.2", []),
                ("window.pad(0).axes[0] = 0.5; window.pad(0).axes[1] = -0.5",
                 [["keydown", "ArrowRight", "ArrowRight", False], ["keydown", "ArrowUp", "ArrowUp", False]]),
                ("window.pad(0).axes[0] = -0.5",
                 [["keyup", "ArrowRight", "ArrowRight", False], ["keydown", "ArrowLeft", "ArrowLeft", False]]),
                ("window.pad(0).axes[0] = 0; window.pad(0).axes[1] = 0",
                 [["keyup", "ArrowUp", "ArrowUp", False], ["keyup", "ArrowLeft", "ArrowLeft", False]]),
        ]:
            with self.subTest(script=script):
                self.assertEqual([key for key in self.pad_keys(script) if not key[3]], keys)

    def test_gamepads_act_as_one_and_one_pulled_out_lets_go(self):
        self.pad_page()
        left = ["keydown", "ArrowLeft", "ArrowLeft", False]
        left_up = ["keyup", "ArrowLeft", "ArrowLeft", False]
        for script, keys in [
                ("window.pad(0).buttons[14].pressed = true", [left]),      # the d-pad
                ("window.pad(1).buttons[14].pressed = true", []),          # a second pad holds it too
                ("window.pad(0).buttons[14].pressed = false", []),         # still held by the second
                ("window.pad(0).axes[0] = -1", []),
                ("window.pad(1).buttons[12].pressed = true", [["keydown", "ArrowUp", "ArrowUp", False]]),
                ("window.pads[1] = null", [["keyup", "ArrowUp", "ArrowUp", False]]),  # pulled out
                ("window.pads[0].connected = false", [left_up]),
                ("window.pads = []", []),
                ("window.pad(2).buttons[15].pressed = true", [["keydown", "ArrowRight", "ArrowRight", False]]),
                ("window.pads = []", [["keyup", "ArrowRight", "ArrowRight", False]]),
        ]:
            with self.subTest(script=script):
                self.assertEqual([key for key in self.pad_keys(script) if not key[3]], keys)
        # Back (Select) is Escape, which ends the demo.
        self.assertEqual(self.pad_keys("window.pad(0).buttons[8].pressed = true")[:1],
                         [["keydown", "Escape", "Escape", False]])
        self.page.wait_for("!document.getElementById('ended').hidden", 10, "the notice of the demo's end")

    def test_the_canvas_holds_every_change(self):
        """The page puts only the rectangle that changed on the canvas, and the whole frame when the
        canvas's picture cannot be trusted: after steering, a resize and a hidden tab, the canvas
        shows exactly the last frame that the module converted, as a whole put of it would."""
        self.start(places.file_url())
        self.browser.pump(0.3)
        hold(self.page, LEFT, 0.5)
        self.page.set_viewport(640, 400)
        self.page.wait_for(about_canvas("canvas.width === 640"), 10, "the canvas to take the new size")
        self.browser.pump(0.3)
        self.page.set_viewport(WIDTH, HEIGHT)
        self.page.wait_for(about_canvas("canvas.width === %d" % WIDTH), 10, "the canvas to take its size back")
        other = self.browser.new_page(WIDTH, HEIGHT)
        try:
            self.browser.call("Target.activateTarget", {"targetId": other.target})
            self.page.wait_for("document.visibilityState === 'hidden'", 10, "the demo's tab to be hidden")
        finally:
            other.close()
        self.browser.call("Target.activateTarget", {"targetId": self.page.target})
        self.page.wait_for("document.visibilityState === 'visible'", 10, "the demo's tab to be shown")
        hold(self.page, RIGHT, 0.5)
        self.wait_for_scene(WIDTH, HEIGHT)
        # The page's script runs between two passes of the demo's loop, so the canvas holds the
        # last frame that the module converted (while it runs: at its end its memory is freed).
        differing = self.page.evaluate(about_canvas("""(() => {
          const image = WebPage.frame.image;
          if (canvas.width !== image.width || canvas.height !== image.height) return -1;
          const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          let count = 0;
          for (let at = 0; at < shown.length; at += 4)
            if (shown[at] !== image.data[at] || shown[at + 1] !== image.data[at + 1] ||
                shown[at + 2] !== image.data[at + 2] || shown[at + 3] !== image.data[at + 3]) ++count;
          return count;
        })()"""))
        self.assertEqual(differing, 0, "canvas pixels that differ from the last frame")

    def test_other_keys_keep_their_browser_action(self):
        self.start(places.file_url())
        keys = [("a", "KeyA", 0x41), (" ", "Space", 0x20), ("Tab", "Tab", 0x09), ("Enter", "Enter", 0x0D)]
        for key in keys:
            with self.subTest(key[0]):
                tap(self.page, key)
                self.assertEqual(self.page.evaluate("window.lastKey"), {"key": key[0], "prevented": False})

    def test_a_resize_changes_the_canvas_and_recentres_the_view(self):
        for scale, width, height in [(1, 640, 400), (2, 480, 360)]:
            with self.subTest(scale=scale):
                self.start(places.file_url("?scale=%d" % scale))
                self.browser.pump(0.3)
                self.page.set_viewport(width, height)
                new_size = "canvas.width === %d && canvas.height === %d" % (width // scale, height // scale)
                self.page.wait_for(about_canvas(new_size), 10, "the canvas to take the new size")
                shot = self.wait_for_scene(width // scale, height // scale, overlay=False)
                # Nothing of the worm is left where the centre was before.
                old_x, old_y = WIDTH // scale // 2, HEIGHT // scale // 2
                self.assertFalse(any(shot.at(old_x + dx, old_y + dy) == picture.WHITE
                                     for dx in range(-5, 6) for dy in range(-5, 6)))
                css_size = self.page.evaluate(about_canvas("[canvas.style.width, canvas.style.height]"))
                self.assertEqual(css_size,
                                 ["%dpx" % (width // scale * scale), "%dpx" % (height // scale * scale)])
                self.page.set_viewport(WIDTH, HEIGHT)

    def test_each_pixel_is_whole_device_pixels_on_a_phone(self):
        """On a phone whose CSS pixel is 2.625 device pixels, each pixel of the demo is a block of
        3 x 3 device pixels (at ?scale=2 of 5 x 5, 2 x 2.625 rounded) and the canvas covers the
        viewport but for less than a block; a new ratio (the browser's zoom) resizes it as a new
        viewport does. At a ratio of 1 the scale is the block, as the other tests hold."""
        phone_width, phone_height = 412, 915
        for query, ratio, block, new_ratio, new_block in [("", 2.625, 3, 2, 2), ("?scale=2", 2.625, 5, 1.5, 3)]:
            with self.subTest(query=query, ratio=ratio):
                self.page.close()
                self.page = self.browser.new_page(WIDTH, HEIGHT)
                self.page.set_viewport(phone_width, phone_height, ratio, mobile=True)
                self.start(places.file_url(query))
                for ratio, block in [(ratio, block), (new_ratio, new_block)]:
                    self.page.set_viewport(phone_width, phone_height, ratio, mobile=True)
                    width, height = int(phone_width * ratio) // block, int(phone_height * ratio) // block
                    self.page.wait_for(about_canvas("canvas.width === %d && canvas.height === %d" % (width, height)),
                                       10, "a %d x %d canvas at a ratio of %g" % (width, height, ratio))
                    shown = self.page.evaluate(about_canvas("""(() => {
                      const box = canvas.getBoundingClientRect();
                      return [window.devicePixelRatio, window.innerWidth, window.innerHeight,
                              box.x, box.y, box.width, box.height];
                    })()"""))
                    self.assertEqual(shown[:3], [ratio, phone_width, phone_height])
                    self.assertEqual(shown[3:5], [0, 0])
                    # Each pixel of the canvas spans the block in device pixels, and the viewport
                    # has no room for another column or row of them.
                    self.assertAlmostEqual(shown[5] * ratio, width * block, delta=0.05)
                    self.assertAlmostEqual(shown[6] * ratio, height * block, delta=0.05)
                    self.assertLess(phone_width - shown[5], block / ratio)
                    self.assertLess(phone_height - shown[6], block / ratio)
                self.wait_for_scene(width, height, overlay=False)

    def test_a_hidden_tab_is_minimised_and_comes_back(self):
        self.start(places.file_url())
        self.browser.pump(0.3)
        other = self.browser.new_page(WIDTH, HEIGHT)
        try:
            self.browser.call("Target.activateTarget", {"targetId": other.target})
            self.page.wait_for("document.visibilityState === 'hidden'", 10, "the demo's tab to be hidden")
            # Minimised, the client area is 0 x 0 and nothing is shown (timers run on in the
            # background here, so frames would be).
            hidden = picture.canvas_picture(self.page)
            self.browser.pump(0.5)
            still = picture.canvas_picture(self.page)
            self.assertTrue(still.rgba == hidden.rgba, "a frame was shown while hidden")
        finally:
            other.close()
        self.browser.call("Target.activateTarget", {"targetId": self.page.target})
        self.page.wait_for("document.visibilityState === 'visible'", 10, "the demo's tab to be shown")
        self.wait_for_picture(lambda shot: shot.rgba != hidden.rgba, "a new frame after the tab came back")
        self.wait_for_scene(WIDTH, HEIGHT)

    def test_escape_ends_the_demo_and_nothing_is_drawn_after(self):
        self.start(places.file_url())
        self.browser.pump(0.3)
        tap(self.page, ESCAPE)
        self.page.wait_for("!document.getElementById('ended').hidden", 10, "the notice of the demo's end")
        last = picture.canvas_picture(self.page)
        self.browser.pump(0.5)
        after = picture.canvas_picture(self.page)
        self.assertTrue(after.rgba == last.rgba, "a frame was drawn after the end")
        # The arrow keys are the browser's again.
        tap(self.page, RIGHT)
        self.assertEqual(self.page.evaluate("window.lastKey"), {"key": "ArrowRight", "prevented": False})

    def test_a_missing_bitmap_is_one_console_line_and_the_demo_runs_on(self):
        for name in ["tiles.bmp", "font.bmp"]:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                # What the native tool says for the same file missing from its working directory.
                for other in {"tiles.bmp", "font.bmp"} - {name}:
                    shutil.copy(places.ASSETS_DIR / other, directory)
                native = subprocess.run([places.CAPTURE_TOOL, "--assets", directory, "--frames", "2"],
                                        capture_output=True, text=True, timeout=60)
                self.assertTrue(native.stderr)

                self.page.close()
                self.page = self.browser.new_page(WIDTH, HEIGHT)
                # The file goes from the module's file system before the demo starts.
                self.page.before_load(
                    "window.Module = {onRuntimeInitialized: () => Module.FS.unlink('/%s')};" % name)
                self.start(places.file_url())
                first = picture.canvas_picture(self.page)
                self.browser.pump(0.5)
                lines = [text for _, text in self.page.console if name in text]
                # The same lines, each naming the file by its full path: the page's working
                # directory is the module's root, the native tool's a temporary one.
                self.assertEqual(lines, [line.replace(directory + "/", "/") for line in native.stderr.splitlines()])
                later = picture.canvas_picture(self.page)
                self.assertTrue(later.rgba != first.rgba, "the demo stopped drawing")
                self.assertTrue(self.page.evaluate("document.getElementById('ended').hidden"))


if __name__ == "__main__":
    unittest.main()

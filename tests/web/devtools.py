"""Debian's Chromium, headless, driven through its DevTools protocol (python3-websocket).

One browser per test class; each test opens its own page (a target of its own, attached in flat
mode) with a fixed viewport. Console messages of a page are kept as they arrive."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

CHROMIUM = "/usr/bin/chromium"
FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    # Pages keep their timers at full speed while another test's page is in front.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]
START_LIMIT_S = 60
CALL_LIMIT_S = 120


class DevToolsError(Exception):
    pass


class Browser:
    """A headless Chromium with a fresh profile, reached over its browser-wide DevTools socket."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="quorvane3-chromium-")
        self.process = subprocess.Popen(
            [CHROMIUM, *FLAGS, "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = None
        self.next_id = 0
        self.events = []  # (sessionId, method, params) not yet taken by a page
        self.pages = {}
        try:
            self.socket = websocket.create_connection(self._browser_url(), timeout=CALL_LIMIT_S,
                                                      suppress_origin=True)
        except Exception:
            self.close()
            raise

    def _browser_url(self):
        # Chromium writes the port it picked and the browser target's path into the profile.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + START_LIMIT_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError("chromium ended with status %d" % self.process.returncode)
            try:
                with open(port_file) as file:
                    lines = file.read().split()
                if len(lines) == 2:
                    return "ws://127.0.0.1:%s%s" % (lines[0], lines[1])
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise DevToolsError("chromium did not open its DevTools port")

    def close(self):
        if self.socket is not None:
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, params=None, session=None):
        """Sends one command and returns its result; events that arrive meanwhile are kept."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session is not None:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            self._keep_event(reply)

    def _keep_event(self, message):
        if "method" not in message:
            return
        page = self.pages.get(message.get("sessionId"))
        if page is not None:
            page.event(message["method"], message.get("params", {}))

    def pump(self, seconds):
        """Takes the events that arrive within the time."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            self.socket.settimeout(left)
            try:
                self._keep_event(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                return
            finally:
                self.socket.settimeout(CALL_LIMIT_S)

    def new_page(self, width, height):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        self.pages[session] = page
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.set_viewport(width, height)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.console = []  # (type, text) of every console call
        self.exceptions = []

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            arguments = params.get("args", [])
            text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in arguments)
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            self.exceptions.append(params.get("exceptionDetails", {}).get("text", ""))

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})
        del self.browser.pages[self.session]

    def set_viewport(self, width, height, pixel_ratio=1, mobile=False):
        """The viewport's size in CSS pixels, the device pixels per CSS pixel, and whether the page
        is shown as on a phone (which honours its viewport meta tag)."""
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": mobile})

    def before_load(self, script):
        """Runs the script in every document of this page before the page's own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def open(self, url):
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise DevToolsError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, limit_s, what):
        """Evaluates the expression until it is truthy and returns its value."""
        deadline = time.monotonic() + limit_s
        while True:
            try:
                value = self.evaluate(expression)
            except DevToolsError:
                value = None  # the document is still being replaced
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what)
            self.browser.pump(0.05)

    def key(self, kind, key, code, virtual_key, repeat=False, text=""):
        """One key event as the keyboard sends it: kind is "keyDown" or "keyUp"; the text that a
        press types, if any (Enter's "\r" is what activates a focused button)."""
        self.call("Input.dispatchKeyEvent",
                  {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
                   "nativeVirtualKeyCode": virtual_key, "autoRepeat": repeat, "text": text})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

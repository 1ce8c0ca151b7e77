"""Where the tests find the page, the native capture tool and the places for what they write.

CTest passes the places in the environment (tests/web/CMakeLists.txt)."""

import contextlib
import functools
import http.server
import os
import pathlib
import threading
import urllib.parse

SITE_DIR = pathlib.Path(os.environ["QUORVANE_WEB_SITE"])
CAPTURE_TOOL = os.environ["QUORVANE_CAPTURE"]
ASSETS_DIR = pathlib.Path(os.environ["QUORVANE_ASSETS"])
OUTPUT_DIR = pathlib.Path(os.environ["QUORVANE_WEB_OUTPUT"])
SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]

# The tests use the page that the build made; they never build it themselves.
if not (SITE_DIR / "quorvane3.js").is_file():
    raise RuntimeError("no web page in %s: build it with 'cmake --preset web && cmake --build --preset web'"
                       % SITE_DIR)


def file_url(query=""):
    return (SITE_DIR / "index.html").as_uri() + query


def capture_query(pairs, quote=urllib.parse.quote_plus):
    """?capture&NAME=VALUE...: each value encoded as a form value by `quote`."""
    return "?capture" + "".join("&%s=%s" % (name, quote(value, safe="")) for name, value in pairs)


@contextlib.contextmanager
def loopback_server():
    """Serves the page's folder over HTTP on 127.0.0.1 at a free port; yields the base URL."""
    handler = functools.partial(_QuietHandler, directory=str(SITE_DIR))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

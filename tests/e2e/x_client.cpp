/*
 * Reads pixels and geometry from an X server and sends synthetic events to its windows, over a
 * connection that the caller opens, passes to each call and closes. Connecting also installs an
 * error handler for the whole process, which leaves the last error code in g_lastXError; the
 * capture clears that code before its read and quotes it if the read fails. Colour channels are
 * scaled to 8 bits by the image's own masks, so the screenshot's pixels are 0xRRGGBB whatever the
 * server's depth.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace e2e {

namespace {

// The 8-bit value of one colour channel of a pixel, from the visual's mask.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // Without this, an empty mask would lead to a shift by the type's full width and a division by
  // zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long maximum = mask >> shift;
  // Adding half the maximum rounds to nearest: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 =
  // 132, and an 8-bit value comes out unchanged.
  return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
}

// Xlib's default error handler ends the process; a refused request should fail the test instead.
int g_lastXError = 0;
int RecordXError(Display*, XErrorEvent* error) {
  g_lastXError = error->error_code;
  return 0;
}

}  // namespace

XConnection ConnectToDisplay(const std::string& name) {
  // Installed before the connection opens, so no request on it meets the default handler.
  XSetErrorHandler(RecordXError);
  return XOpenDisplay(name.c_str());
}

void Disconnect(XConnection connection) {
  if (connection != nullptr) XCloseDisplay(connection);
}

XWindowId ScreenWindow(XConnection connection) { return DefaultRootWindow(connection); }

bool WindowManagerRuns(XConnection connection) {
  const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A missing property still returns Success, but with type 0 and count 0, so the result below
  // tests all three.
  const int status = XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
}

// The first two failures leave the shot untouched; a refused read leaves it at full size with its
// pixels off-screen.
bool CaptureWindow(XConnection connection, XWindowId window, Screenshot* shot, std::string* reason) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(connection, window, &attributes) == 0) {
    *reason = "cannot read the window's attributes";
    return false;
  }
  // XGetImage on an unmapped window is a BadMatch error, so this gives a clearer reason first.
  if (attributes.map_state != IsViewable) {
    *reason = "the window is not viewable";
    return false;
  }
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  XTranslateCoordinates(connection, window, attributes.root, 0, 0, &rootX, &rootY, &child);
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(connection, attributes.root, &rootAttributes);

  // Only the part of the window that lies on the screen can be read.
  const int left = std::max(0, -rootX);
  const int top = std::max(0, -rootY);
  // In window coordinates: a window 800 wide at x = 1000 on a 1280 screen gets right = 280, and
  // columns 280 to 799 keep the off-screen value.
  const int right = std::min(attributes.width, rootAttributes.width - rootX);
  const int bottom = std::min(attributes.height, rootAttributes.height - rootY);

  shot->width = attributes.width;
  shot->height = attributes.height;
  shot->pixels.assign(static_cast<std::size_t>(shot->width) * static_cast<std::size_t>(shot->height),
                      Screenshot::kOffScreen);
  // A window wholly off the screen counts as captured; going on would cast a zero or negative size
  // to unsigned.
  if (right <= left || bottom <= top) return true;

  g_lastXError = 0;
  XImage* image = XGetImage(connection, window, left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  XSync(connection, False);
  if (image == nullptr) {
    *reason = "XGetImage refused the read (X error " + std::to_string(g_lastXError) + ")";
    return false;
  }
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // The image starts at (left, top) of the window, whereas the shot is indexed from the
      // window's own corner.
      const unsigned long pixel = XGetPixel(image, x - left, y - top);
      shot->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) +
                   static_cast<std::size_t>(x)] = (Channel(pixel, image->red_mask) << 16) |
                                                  (Channel(pixel, image->green_mask) << 8) |
                                                  Channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

bool ReadWindowSize(XConnection connection, XWindowId window, int* width, int* height) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(connection, window, &attributes) == 0) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool ReadWindowPlace(XConnection connection, XWindowId window, int* x, int* y) {
  Window child = 0;
  return XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, x, y, &child) != 0;
}

bool ReadFramePlace(XConnection connection, XWindowId window, int* x, int* y) {
  // The frame is the window's ancestor that is a child of the root.
  Window frame = window;
  // Climbs one parent at a time, at most 16 levels; a window directly under the root is its own
  // frame and ends the climb at once.
  for (int depth = 0; depth < 16; ++depth) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, frame, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return ReadWindowPlace(connection, frame, x, y);
    frame = parent;
  }
  return false;
}

void SendCloseRequest(XConnection connection, XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(connection, window, False, NoEventMask, &event);
  XFlush(connection);
}

void SendKeyTaps(XConnection connection, XWindowId window, const std::string& key, int count) {
  XKeyEvent event{};
  event.display = connection;
  event.window = window;
  event.root = DefaultRootWindow(connection);
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(connection, XStringToKeysym(key.c_str()));
  for (int tap = 0; tap < count; ++tap) {
    event.type = KeyPress;
    // Tap 0 is stamped 0 and 5, tap 1 is stamped 10 and 15; nothing here sleeps, so the spacing
    // exists in the stamps alone.
    event.time = static_cast<Time>(tap) * 10;
    XSendEvent(connection, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    event.time += 5;
    XSendEvent(connection, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
  }
  XFlush(connection);
}

}  // namespace e2e

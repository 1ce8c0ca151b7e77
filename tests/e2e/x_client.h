#pragma once
// The test's own connection to the X server: screenshots of the demo's window with XGetImage,
// its size, and the close request that a window manager sends. Xlib's headers stay inside
// x_client.cpp: their macros (None, Bool, Status, ...) clash with other headers.

#include <string>

#include "screenshot.h"

struct _XDisplay;  // Xlib's connection record

namespace e2e {

using XConnection = _XDisplay*;
using XWindowId = unsigned long;

// Connects to the display (":<number>"); nullptr when that fails. Errors that the server reports
// on this connection fail the call that caused them instead of ending the process.
XConnection ConnectToDisplay(const std::string& name);
void Disconnect(XConnection connection);

// Reads the whole client area of the window (a top-level window with no window manager around
// it: the window is its client area). Returns false with the reason if the window is not
// viewable or the server refuses the read.
bool CaptureWindow(XConnection connection, XWindowId window, Screenshot* shot, std::string* reason);

// The root window of the connection's default screen: the whole screen, for reading what a
// nested compositor shows.
XWindowId ScreenWindow(XConnection connection);

// Whether a window manager that follows the desktop's conventions (EWMH) runs on the screen: the
// root window names its check window.
bool WindowManagerRuns(XConnection connection);

// The window's size as the server has it; false if it cannot be read.
bool ReadWindowSize(XConnection connection, XWindowId window, int* width, int* height);

// Where the window's top-left corner is on the screen, whatever frame a window manager put around
// it; false if it cannot be read.
bool ReadWindowPlace(XConnection connection, XWindowId window, int* x, int* y);
// Where the top-left corner of the frame that a window manager put around the window is (the
// window's own without one); false if it cannot be read.
bool ReadFramePlace(XConnection connection, XWindowId window, int* x, int* y);

// Sends the window the WM_PROTOCOLS / WM_DELETE_WINDOW client message, as a window manager does
// when the window's close button is clicked.
void SendCloseRequest(XConnection connection, XWindowId window);

// Sends the window `count` taps of the key (an X key name: "Left") at once, each press and release
// 5 ms apart by their timestamps: a flood that reaches the client faster than it reads it.
void SendKeyTaps(XConnection connection, XWindowId window, const std::string& key, int count);

}  // namespace e2e

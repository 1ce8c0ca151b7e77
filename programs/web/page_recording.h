#pragma once
// The demo's run in the page, recorded as a window's run is: every event and clock reading of
// every pass, with checks of what it showed. The text stays in the module's memory, nothing of it
// is sent anywhere, and the page saves it as a file when asked (page.js sets Module.recordingAsked).
// Saving ends nothing: the writer hands on what it holds, between two passes, so that the saved
// text ends with the pass whose frame the canvas shows.

#include <string>

#include "platform/backends/web_backend.h"
#include "platform/seam/backend.h"
#include "replay/recording_backend.h"
#include "replay/recording_writer.h"

class PageRecording {
 public:
  // Records through the page's backend.
  explicit PageRecording(platform::WebBackend* page);
  ~PageRecording();
  PageRecording(const PageRecording&) = delete;
  PageRecording& operator=(const PageRecording&) = delete;

  // The backend that the demo is to run over.
  platform::Backend* Backend() { return &recording_; }
  // At the demo's end: writes the last pass with its check and hands the whole text to the page,
  // which keeps it to save after the module has gone.
  void Finish();

 private:
  static bool Keep(void* context, const char* text, std::size_t size);
  static void ServeRequest(void* context);

  platform::WebBackend* page_;
  std::string text_;  // everything that the writer has handed on
  replay::RecordingWriter writer_;
  replay::RecordingBackend recording_;
};

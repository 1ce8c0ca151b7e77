#include "programs/web/page_recording.h"

#include <emscripten.h>

#include <cstddef>

// Whether the page asked for the text since the last time, which the asking ends.
EM_JS(int, TakeRecordingRequest, (), {
  const asked = Module.recordingAsked ? 1 : 0;
  Module.recordingAsked = false;
  return asked;
});

// Hands the text, complete up to the last pass, to the page where it lies in the module's memory:
// `finished` at the demo's end, when the page is to keep a copy of its own.
EM_JS(void, WebRecordingReady, (const char* text, std::size_t size, int finished), {
  if (Module.recordingReady) Module.recordingReady(text, size, Boolean(finished));
});

namespace {

// A recording of a few minutes takes a few hundred KiB: room for it from the start, so that the
// text seldom moves while the demo runs.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

}  // namespace

PageRecording::PageRecording(platform::WebBackend* page)
    : page_(page), writer_(&Keep, this), recording_(page, &writer_) {
  text_.reserve(kFirstCapacity);
  page_->OnPassStart(&ServeRequest, this);
}

PageRecording::~PageRecording() { page_->OnPassStart(nullptr, nullptr); }

void PageRecording::Finish() {
  recording_.Finish();
  TakeRecordingRequest();
  WebRecordingReady(text_.data(), text_.size(), 1);
}

bool PageRecording::Keep(void* context, const char* text, std::size_t size) {
  static_cast<PageRecording*>(context)->text_.append(text, size);
  return true;
}

// At the start of a pass the recording has ended the pass before, whose frame the canvas shows:
// the text handed on now ends there.
void PageRecording::ServeRequest(void* context) {
  if (TakeRecordingRequest() == 0) return;
  auto* recording = static_cast<PageRecording*>(context);
  recording->writer_.Flush();
  WebRecordingReady(recording->text_.data(), recording->text_.size(), 0);
}

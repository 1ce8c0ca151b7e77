#include "programs/web/page_recording.h"

#include <emscripten.h>

#include <cstddef>

// Tells the page that the text is complete up to the last pass (the module's exported functions
// give it): `finished` at the demo's end, when the page is to keep a copy of its own.
EM_JS(void, WebRecordingReady, (int finished), {
  if (Module.recordingReady) Module.recordingReady(Boolean(finished));
});

namespace {

// A recording of a few minutes takes a few hundred KiB: room for it from the start, so that the
// text seldom moves while the demo runs.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

}  // namespace

PageRecording* PageRecording::current_ = nullptr;

PageRecording::PageRecording(platform::WebBackend* page)
    : page_(page), writer_(&Keep, this), recording_(page, &writer_) {
  text_.reserve(kFirstCapacity);
  current_ = this;
  page_->OnPassStart(&ServeRequest, this);
}

PageRecording::~PageRecording() {
  page_->OnPassStart(nullptr, nullptr);
  current_ = nullptr;
}

void PageRecording::Finish() {
  recording_.Finish();
  asked_ = false;
  WebRecordingReady(1);
}

bool PageRecording::Keep(void* context, const char* text, std::size_t size) {
  static_cast<PageRecording*>(context)->text_.append(text, size);
  return true;
}

// At the start of a pass the recording has ended the pass before, whose frame the canvas shows:
// the text handed on now ends there.
void PageRecording::ServeRequest(void* context) {
  auto* recording = static_cast<PageRecording*>(context);
  if (!recording->asked_) return;
  recording->asked_ = false;
  recording->writer_.Flush();
  WebRecordingReady(0);
}

// What the page calls (page.js): ask for the text, then read it where it lies once the module
// says it is ready. The text stays in the module; the page copies it only to save it.
extern "C" {

EMSCRIPTEN_KEEPALIVE void quorvane3_recording_ask() {
  if (PageRecording::Current() != nullptr) PageRecording::Current()->AskForText();
}

EMSCRIPTEN_KEEPALIVE const char* quorvane3_recording_text() {
  return PageRecording::Current() != nullptr ? PageRecording::Current()->Text().data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t quorvane3_recording_size() {
  return PageRecording::Current() != nullptr ? PageRecording::Current()->Text().size() : 0;
}

}  // extern "C"

/*
 * Turns a run's passes and checks into lines of text, gathered in one buffer until a flush passes
 * them to the sink. A pass is held back first: an equal one after it only raises a count, and the
 * line is written once a different pass, a check or a flush arrives. Begin has to be called before
 * any pass, since it appends its lines without writing out a held one.
 */
#include "replay/recording_writer.h"

#include <charconv>

#include "replay/key_names.h"
#include "replay/script_reader.h"

namespace replay {
namespace {

template <typename Number>
void AppendNumber(Number value, std::string* text) {
  // The longest 64-bit value takes 20 characters, sign included; to_chars adds no terminator, so
  // the end pointer bounds the text.
  char digits[24];
  const auto [end, status] = std::to_chars(digits, digits + sizeof digits, value);
  text->append(digits, end);
}

void AppendSize(std::uint32_t width, std::uint32_t height, std::string* text) {
  AppendNumber(width, text);
  text->push_back('x');
  AppendNumber(height, text);
}

void AppendHash(std::uint64_t hash, std::string* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Goes from the highest four bits down and keeps leading zeros, so a hash always takes 16
  // digits: 0x2a ends in "2a" after fourteen zeros.
  for (int shift = 60; shift >= 0; shift -= 4) text->push_back(kDigits[(hash >> shift) & 0xF]);
}

void AppendReadings(const std::vector<std::uint64_t>& readings, std::string* text) {
  for (std::size_t index = 0; index < readings.size(); ++index) {
    if (index > 0) text->push_back(',');
    AppendNumber(readings[index], text);
  }
}

void AppendKey(std::uint32_t key, std::string* text) {
  for (const KeyName& named : kKeyNames) {
    if (named.virtualKey == key) {
      *text += named.name;
      return;
    }
  }
  *text += "key:";
  // A key without a name is written by its number: 300 gives "key:300".
  AppendNumber(key, text);
}

}  // namespace

void AppendEventText(const platform::Event& event, std::string* text) {
  using platform::EventKind;
  switch (event.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      // A release is '-' whatever its repeat flag says; only a press tells '~' (repeated) from
      // '+'.
      text->push_back(event.kind == EventKind::KeyUp ? '-' : event.repeat ? '~' : '+');
      AppendKey(event.virtualKey, text);
      if (event.alt) *text += ":alt";
      break;
    case EventKind::Close:
      *text += "close";
      break;
    case EventKind::Moved:
      *text += "move:";
      AppendNumber(event.x, text);
      text->push_back(',');
      AppendNumber(event.y, text);
      break;
    case EventKind::Resized:
      *text += "size:";
      AppendSize(event.width, event.height, text);
      break;
    case EventKind::Minimized:
      *text += "minimize";
      break;
    case EventKind::Restored:
      *text += "restore";
      if (event.width != 0 || event.height != 0) {
        text->push_back(':');
        AppendSize(event.width, event.height, text);
      }
      break;
    case EventKind::Shown:
      *text += "show";
      break;
    case EventKind::Hidden:
      *text += "hide";
      break;
  }
}

RecordingWriter::RecordingWriter(Sink sink, void* context) : sink_(sink), context_(context) {}

void RecordingWriter::Begin(const RecordedWindow& window, const std::vector<std::uint64_t>& setupReadings) {
  text_ += kRecordingName;
  text_ += ' ';
  AppendNumber(kRecordingVersion, &text_);
  text_ += " size:";
  AppendSize(window.area.width, window.area.height, &text_);
  text_ += " at:";
  AppendNumber(window.area.x, &text_);
  text_ += ',';
  AppendNumber(window.area.y, &text_);
  text_ += " depth:";
  AppendNumber(window.bitsPerPixel, &text_);
  text_ += " clock:";
  AppendNumber(window.clockFrequency, &text_);
  text_ += '\n';
  if (!setupReadings.empty()) {
    text_ += "start@";
    AppendReadings(setupReadings, &text_);
    text_ += '\n';
  }
}

void RecordingWriter::AddPass(const Pass& pass) {
  // The pass's check is not compared, as it comes separately through AddCheck.
  if (pendingCount_ > 0 && pass.events == pending_.events && pass.readings == pending_.readings) {
    ++pendingCount_;
    return;
  }
  // Must come before the assignments below, which overwrite the held pass.
  WritePending();
  pending_.events = pass.events;
  pending_.readings = pass.readings;
  pendingCount_ = 1;
}

void RecordingWriter::AddCheck(const Check& check) {
  // Ends the run of equal passes, so the check's line follows the last pass added.
  WritePending();
  text_ += "check:";
  AppendHash(check.state, &text_);
  text_ += ':';
  AppendHash(check.picture, &text_);
  text_ += '\n';
}

void RecordingWriter::WritePending() {
  if (pendingCount_ == 0) return;
  // Three equal passes with no events and the readings 5 and 7 become "3*@5,7".
  if (pendingCount_ > 1) {
    AppendNumber(pendingCount_, &text_);
    text_ += '*';
  }
  bool first = true;
  for (const platform::Event& event : pending_.events) {
    if (!first) text_ += ';';
    AppendEventText(event, &text_);
    first = false;
  }
  if (!pending_.readings.empty()) {
    if (!first) text_ += ';';
    text_ += '@';
    AppendReadings(pending_.readings, &text_);
    first = false;
  }
  // A pass with neither events nor readings still needs a line, so that it counts.
  if (first) text_ += '.';
  text_ += '\n';
  pendingCount_ = 0;
}

bool RecordingWriter::Flush() {
  WritePending();
  // After a refusal the sink is not called again, and later text is dropped, so the buffer cannot
  // grow.
  if (!failed_ && !text_.empty()) failed_ = !sink_(context_, text_.data(), text_.size());
  text_.clear();
  return !failed_;
}

}  // namespace replay

#include "programs/web/page_player.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/backends/web_backend.h"
#include "platform/seam/backend.h"
#include "platform/win32/win32_types.h"
#include "player/control.h"
#include "player/pass_times.h"
#include "player/player_keys.h"
#include "player/position_text.h"
#include "support/program_identity.h"

// The page's side, in page_player.js. Kept as written: clang-format would split JavaScript's
// operators, which the macros take as tokens.
// clang-format off
// The next animation frame's time, in milliseconds.
EM_ASYNC_JS(double, NextAnimationFrame, (), {
  return await new Promise((resolve) => requestAnimationFrame(resolve));
});
// The browser's idle time before its next task, in milliseconds, at most `most`; where the browser
// cannot say (it has no requestIdleCallback), `most` after a turn of its event loop.
EM_ASYNC_JS(double, IdleMilliseconds, (double most), {
  return await new Promise((resolve) => {
    if (typeof requestIdleCallback !== 'function') {
      setTimeout(() => resolve(most), 0);
      return;
    }
    requestIdleCallback((deadline) => resolve(Math.min(deadline.timeRemaining(), most)), {timeout: 100});
  });
});
EM_JS(void, PlayerOpened, (), {
  if (Module.playerOpened) Module.playerOpened();
});
EM_JS(void, ShowPlayerPosition,
      (const char* page, const char* progress, double seconds, double totalSeconds, int paused, int seeking), {
  if (Module.playerPosition) {
    Module.playerPosition(UTF8ToString(page), UTF8ToString(progress), seconds, totalSeconds, paused !== 0,
                          seeking !== 0);
  }
});
// clang-format on

namespace {

using Kind = player::Control::Kind;

// The controls asked for and not yet taken, in order. The page asks between two frames, while the
// module waits; a full queue drops what is asked, and a seek to a place replaces one that waits at
// the queue's end, so that dragging the seek bar asks for one seek a frame however many the
// browser reports.
class ControlQueue {
 public:
  void Push(const player::Control& asked) {
    if (count_ > 0 && asked.kind == Kind::kSeekToSeconds && At(count_ - 1).kind == Kind::kSeekToSeconds) {
      At(count_ - 1) = asked;
      return;
    }
    if (count_ == kCapacity) return;
    At(count_) = asked;
    ++count_;
  }
  bool Empty() const { return count_ == 0; }
  const player::Control& Front() const { return asked_[first_]; }
  void Pop() {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }

 private:
  static constexpr std::size_t kCapacity = 64;
  player::Control& At(std::size_t index) { return asked_[(first_ + index) % kCapacity]; }

  std::array<player::Control, kCapacity> asked_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

ControlQueue g_controls;

// A frame's real time counts for at most this much: a tab that comes back after a while, or a
// browser that stalled, goes on from where it was rather than leaping ahead.
constexpr double kLongestFrameMilliseconds = 250;
// The idle time that builds the index in a frame while the playback goes on, and while a seek waits
// for it (the browser gives up to 50 ms of idle time when it has nothing else to do).
constexpr double kWorkMilliseconds = 8;
constexpr double kWaitingWorkMilliseconds = 50;

// The pass at a time of the recorded clock, as a seek finds it.
std::uint64_t PassAtSeconds(const player::PassTimes& times, double seconds) {
  const double microseconds = seconds > 0 ? std::min(seconds * 1e6, 1.8e19) : 0;
  return times.PassAt(static_cast<std::uint64_t>(microseconds));
}

// The pass that a control seeks to, or 0 for one that goes nowhere far.
std::uint64_t Destination(const player::Player& player, const player::Control& asked) {
  const player::PassTimes& times = player.Times();
  const double now = player.Pass() == 0 ? 0 : static_cast<double>(times.Microseconds(player.Pass())) / 1e6;
  const double total = static_cast<double>(times.Microseconds(times.Passes())) / 1e6;
  switch (asked.kind) {
    case Kind::kSeekBy:
      return PassAtSeconds(times, now + asked.value);
    case Kind::kLast:
      return times.Passes();
    case Kind::kSeekToFraction:
      return PassAtSeconds(times, std::clamp(asked.value, 0.0, 1.0) * total);
    case Kind::kSeekToSeconds:
      return PassAtSeconds(times, asked.value);
    default:
      return 0;
  }
}

// Takes the controls asked for, in order, up to a seek forwards past the passes that the index
// reaches (a checkpoint and the passes up to the next): that one waits, and those after it, while
// the index is built. True while one waits.
bool TakeControls(player::Player& player) {
  while (!g_controls.Empty()) {
    const player::Control& asked = g_controls.Front();
    const std::uint64_t reach = player.Checkpoints() * player::Player::kCheckpointSpacing;
    if (!player.Indexed() && Destination(player, asked) > reach) return true;
    player::Apply(asked, player);
    g_controls.Pop();
  }
  return false;
}

// The page's keys, once the player has opened its recording: each as the window's virtual key,
// the player's table says which control it asks for. The player's keys are kept from the browser;
// with Ctrl, Alt or Meta a key keeps its meaning there (the browser's own shortcuts), as every other
// key does. Nor does Space's release press the button that has the focus.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void*) {
  platform::Event event;
  if (!platform::ReadWebKey(type, *key, &event)) return EM_FALSE;
  if (event.kind == platform::EventKind::KeyUp) return event.virtualKey == VK_SPACE ? EM_TRUE : EM_FALSE;
  if (key->ctrlKey != 0 || key->altKey != 0 || key->metaKey != 0) return EM_FALSE;
  const player::KeyPress press = player::ReadKey(event);
  if (press.acts) g_controls.Push(press.control);
  return press.taken ? EM_TRUE : EM_FALSE;
}

}  // namespace

// What the page's buttons and seek bar ask for: one of the controls, by its number, with its
// value.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvane_player_control(int control, double value) {
  if (control >= 0 && control < player::Control::kKinds)
    g_controls.Push(player::Control{static_cast<Kind>(control), value});
}

int PlayInPage(const replay::Script& recording, const player::StartOptions& start, std::uint32_t scale) {
  // The player opens at the first pass, paused; the start's pass is sought as any seek is, so that
  // a start far into a long recording is reached in slices too.
  std::string error;
  const std::unique_ptr<player::Player> player =
      player::Player::Open(recording, player::StartOptions{.atSeconds = 0, .paused = true}, &error);
  if (!player) {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
    return 2;
  }
  g_controls.Push(player::Control{Kind::kSeekToSeconds, start.atSeconds});
  g_controls.Push(player::Control{Kind::kSetPaused, start.paused ? 1.0 : 0.0});
  platform::WebBackend page(recording.window.bitsPerPixel, scale, [](WPARAM) { return false; });
  page.ShowWindow(true);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &OnKey);
  PlayerOpened();

  player::PositionLine pageLine{};
  player::PositionLine progressLine{};
  bool seekingShown = false;
  bool departureSaid = false;
  double last = NextAnimationFrame();
  for (;;) {
    const double now = NextAnimationFrame();
    const double elapsed = std::clamp(now - last, 0.0, kLongestFrameMilliseconds);
    last = now;
    const bool seeking = TakeControls(*player);
    if (!seeking) {
      if (const player::PassTimes::LongGap* gap = player->Advance(static_cast<std::uint64_t>(elapsed * 1000)))
        std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", player::LongGapText(*gap).data());
    }
    // Every frame, as the demo's page does: the backend converts and puts only what changed, and
    // all of it when the canvas lost its picture (a tab that was hidden, a context restored).
    page.Present(player->Picture());
    if (player->StoppedByDeparture() && !departureSaid) {
      departureSaid = true;
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", player->DepartureLine().c_str());
    }
    const player::Position where = player->Where();
    const player::PositionLine nowPage = player::PageText(where);
    const player::PositionLine nowProgress = player::ProgressText(where);
    if (nowPage != pageLine || nowProgress != progressLine || seeking != seekingShown) {
      pageLine = nowPage;
      progressLine = nowProgress;
      seekingShown = seeking;
      ShowPlayerPosition(pageLine.data(), progressLine.data(), static_cast<double>(where.microseconds) / 1e6,
                         static_cast<double>(where.totalMicroseconds) / 1e6, where.paused ? 1 : 0,
                         seeking ? 1 : 0);
    }
    if (!player->Indexed()) {
      const double idle = IdleMilliseconds(seeking ? kWaitingWorkMilliseconds : kWorkMilliseconds);
      if (idle >= 1) player->Work(static_cast<std::uint64_t>(idle * 1000));
    }
  }
}

/*
 * Plays a recording in a window until Escape or a close. Each turn of the loop reads the window's
 * events and pointer, advances the player by the time passed on the window's clock, presents a
 * frame if something visible changed, and spends what is left on the player's index or asleep.
 * Pointer positions are judged against the size last presented, and the state saved after each
 * Present decides whether a later turn needs another.
 */
#include "programs/quorvane3/window_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pixels/shrunk_frame.h"
#include "platform/win32/win32_types.h"
#include "player/player_keys.h"
#include "player/position_text.h"
#include "programs/quorvane3/progress_bar.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/regular_file.h"

namespace demo {
namespace {

// The window's title, the demo's own.
constexpr char kTitle[] = "Quorvane 3";
// The longest sleep between two readings of the window's events.
constexpr std::uint64_t kLongestSleepMicroseconds = 20'000;
// How long the bar stays after a control or a move of the mouse, while playing.
constexpr std::uint64_t kBarMicroseconds = 2'000'000;
// The largest font bitmap read.
constexpr std::int64_t kLargestFontBytes = 1 << 20;

// Reads the font bitmap into the bar; says in one line why it could not, and the bar goes on
// without text.
void LoadBarFont(const char* path, ProgressBar* bar) {
  std::string reason;
  const support::RegularFile file = support::OpenRegularFile(path, O_RDONLY, 0);
  if (file.descriptor < 0) {
    reason = file.notRegular ? std::string("it is ") + support::FileKind(file.type) + ", not a regular file"
                             : std::strerror(file.error);
  } else if (file.size > kLargestFontBytes) {
    reason = "it is larger than 1 MiB";
  } else {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size));
    const ssize_t got = support::ReadUpTo(file.descriptor, bytes.data(), bytes.size());
    if (got < 0) {
      // Taken before the close below, which may change errno.
      reason = std::strerror(errno);
    } else {
      bytes.resize(static_cast<std::size_t>(got));
      bar->LoadFont(bytes, &reason);
    }
  }
  if (file.descriptor >= 0) close(file.descriptor);
  if (!reason.empty())
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": the progress bar shows no text: %s: %s\n",
                 support::Quoted(path).c_str(), reason.c_str());
}

// The real microseconds until the player shows another pass, at most kLongestSleepMicroseconds.
std::uint64_t UntilNextPass(const player::Player& player) {
  // No pass falls due by itself here, but the sleep stays short so that events are still read.
  if (player.Paused() || player.Pass() == 0) return kLongestSleepMicroseconds;
  // Step 1 is speed 2 and step -1 is speed 0.5. At speed 2, 10,000 recorded microseconds take
  // 5,000 real ones.
  const double speed = std::ldexp(1.0, player.SpeedStep());
  double shown = 0;
  if (player.Backwards()) {
    // Backwards, the shown pass lasts until the position is before its own time, hence the one
    // microsecond more.
    shown =
        player.PlaybackMicroseconds() - static_cast<double>(player.Times().Microseconds(player.Pass())) + 1;
  } else if (player.Pass() < player.Passes()) {
    shown =
        static_cast<double>(player.Times().Microseconds(player.Pass() + 1)) - player.PlaybackMicroseconds();
  }
  const double real = shown / speed;
  // Covers NaN, a pass already due and the last pass played forwards, where shown stays 0; the
  // cast below then gets only positive values.
  if (!(real > 0)) return 0;
  return real >= static_cast<double>(kLongestSleepMicroseconds) ? kLongestSleepMicroseconds
                                                                : static_cast<std::uint64_t>(real);
}

}  // namespace

// Returns 2 when the recording cannot be opened, 1 when the window cannot or when a departure
// stopped the playback, else 0.
int PlayInWindow(platform::SdlBackend& window, const replay::Script& recording,
                 const player::StartOptions& start, const char* fontFile) {
  std::string error;
  const std::unique_ptr<player::Player> player = player::Player::Open(recording, start, &error);
  if (player == nullptr) {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
    return 2;
  }
  ProgressBar bar;
  LoadBarFont(fontFile, &bar);
  platform::ClientArea client;
  if (!window.OpenWindow(kTitle, recording.window.area.width, recording.window.area.height, &client))
    return 1;
  window.ShowWindow(true);

  std::vector<std::uint8_t> shrunk;
  // Read after the window is shown, so the time spent opening it is not played.
  std::uint64_t last = window.ClockCount();
  std::uint64_t barUntil = 0;  // the bar shows, while playing, up to this time on the window's clock
  std::uint64_t presentedPass = 0;
  bool barPresented = false;
  player::PositionLine barText{};
  std::uint32_t barFilled = 0;  // the filled columns of the bar presented
  // The size of the picture last presented, 0 before the first, when no press can count as on the
  // bar.
  std::uint32_t shownWidth = 0;
  std::uint32_t shownHeight = 0;
  bool dragging = false;
  bool sizeChanged = false;
  bool departureSaid = false;
  bool endSaid = false;
  for (bool quit = false; !quit;) {
    window.BeginEventPump();
    bool controlled = false;
    platform::Event event;
    while (window.PollEvent(&event)) {
      switch (event.kind) {
        case platform::EventKind::Close:
          quit = true;
          break;
        case platform::EventKind::KeyDown:
          if (event.virtualKey == VK_ESCAPE && !event.repeat) quit = true;
          // ApplyKey stands first in the expression so that an earlier key's true cannot skip it:
          // each press of the batch is applied.
          controlled = player::ApplyKey(event, *player) || controlled;
          break;
        case platform::EventKind::Resized:
        case platform::EventKind::Restored:
          client.width = event.width;
          client.height = event.height;
          sizeChanged = true;
          break;
        default:
          break;
      }
    }
    // The mouse shows the bar; a press on the bar, and a drag that follows it, seek.
    platform::PointerEvent pointer;
    while (window.TakePointer(&pointer)) {
      controlled = true;
      // The height is checked first because the unsigned subtraction would wrap for a picture
      // shorter than the bar. At 400 rows the bar is rows 386 to 399.
      const bool onBar = shownHeight >= ProgressBar::kHeight &&
                         pointer.y >= static_cast<std::int32_t>(shownHeight - ProgressBar::kHeight) &&
                         pointer.y < static_cast<std::int32_t>(shownHeight);
      // The press alone decides: a drag begun on the bar goes on when the pointer leaves it, and
      // one begun elsewhere does not seek.
      if (pointer.kind == platform::PointerEvent::Kind::kPressed) dragging = onBar;
      if (pointer.kind == platform::PointerEvent::Kind::kReleased) {
        if (dragging) player->SeekToFraction(ProgressBar::FractionAt(pointer.x, shownWidth));
        dragging = false;
      }
      if (dragging) player->SeekToFraction(ProgressBar::FractionAt(pointer.x, shownWidth));
    }
    const std::uint64_t now = window.ClockCount();
    if (controlled) barUntil = now + kBarMicroseconds;
    // Read after the keys and before Advance, so only a stop made by Advance counts as the end
    // below, not a pause by key.
    const bool wasPlaying = !player->Paused();
    if (const player::PassTimes::LongGap* gap = player->Advance(now - last))
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", player::LongGapText(*gap).data());
    last = now;
    if (player->StoppedByDeparture() && !departureSaid) {
      departureSaid = true;
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", player->DepartureLine().c_str());
    }
    if (wasPlaying && player->Paused() && !player->Backwards() && !endSaid &&
        (player->Pass() == player->Passes() || player->StoppedByDeparture())) {
      endSaid = true;
      std::fprintf(stderr,
                   QUORVANE_DEMO_NAME ": the %s has ended after %" PRIu64
                                      " passes; press Escape or close the window to leave\n",
                   player->StoppedByDeparture() ? "demo" : "recording", player->Pass());
    }

    // Presented again when the pass, the bar or the window changed.
    const bool barShown = player->Paused() || now < barUntil;
    const player::PositionLine text = player::ProgressText(player->Where());
    const platform::Frame picture = player->Picture();
    const std::uint32_t divisor =
        platform::ShrinkDivisor(picture.width, picture.height, client.width, client.height);
    // Rounded up, so a partial last column or row counts: 641 pixels shrunk by 2 make 321.
    const std::uint32_t width = (picture.width + divisor - 1) / divisor;
    const std::uint32_t height = (picture.height + divisor - 1) / divisor;
    // Counts passes, not time: of 101 passes, pass 51 gives 0.5. A run of one pass shows a full
    // bar instead of dividing by zero.
    const double fraction = player->Passes() > 1 ? static_cast<double>(player->Pass() - 1) /
                                                       static_cast<double>(player->Passes() - 1)
                                                 : 1.0;
    const auto filled = static_cast<std::uint32_t>(fraction * width);
    const bool barChanged = barShown != barPresented ||
                            (barShown && (text != barText || filled != barFilled || width != shownWidth));
    // Without pixels the saved state is left as it is, so a pending size change waits for a turn
    // that has them.
    if (picture.pixels != nullptr &&
        (player->Pass() != presentedPass || barChanged || sizeChanged || window.PictureLost())) {
      const platform::Frame shown = platform::ShrinkFrame(picture, divisor, &shrunk);
      if (barShown && height >= ProgressBar::kHeight) {
        bar.Draw(width, fraction, text.data());
        const platform::SdlPresenter::Overlay overlay{bar.Pixels(), bar.Width(), ProgressBar::kHeight,
                                                      height - ProgressBar::kHeight};
        window.SetOverlay(&overlay);
      } else {
        window.SetOverlay(nullptr);
      }
      window.Present(shown);
      presentedPass = player->Pass();
      barPresented = barShown;
      barText = text;
      barFilled = filled;
      shownWidth = width;
      shownHeight = height;
      sizeChanged = false;
    }

    // Idle until the next pass is due, the bar goes or the events are read again: the index is
    // built meanwhile, and what is left is slept.
    std::uint64_t idle = UntilNextPass(*player);
    // Wakes in time to take the bar away; testing barUntil > now also keeps the unsigned
    // difference from wrapping.
    if (barShown && !player->Paused() && barUntil > now) idle = std::min(idle, barUntil - now);
    if (idle > 2000 && !player->Indexed()) {
      // Work is given 1 ms less than the idle time as a margin. The time used is then measured
      // from now, so presenting counts too: idle 5,000 with 4,200 spent leaves 800.
      player->Work(idle - 1000);
      const std::uint64_t worked = window.ClockCount() - now;
      idle = worked < idle ? idle - worked : 0;
    }
    // Rounded down to whole milliseconds, so the sleep asked for is not longer than the idle time;
    // less than 1 ms goes straight to the next turn.
    if (idle >= 1000) window.SleepMilliseconds(static_cast<std::uint32_t>(idle / 1000));
  }
  return departureSaid ? 1 : 0;
}

}  // namespace demo

/*
 * Copies the demo's global state into a DemoState value and writes such a value back over the same
 * globals. Worms are copied by value down to their trail segments, so a state doesn't change as
 * the demo runs on. The console's lines and canvas bytes are shared instead: successive states
 * point to one copy for as long as the console stays the same. Both directions use one comparison,
 * to skip copying a console that already matches. The globals must be set up before either call,
 * since their pointers are followed unchecked.
 */
#include "app/demo_state.h"

#include <cstring>
#include <utility>

#include "app/main_loop.h"
#include "app/scene.h"
#include "backdrop/star_field.h"
#include "worm/steering_input.h"
#include "worm/worm.h"
#include "worm/worm_set.h"

namespace {

// The bytes of the console's canvas; none when it has no surface.
std::pair<const BYTE*, std::size_t> CanvasBytes(const TextConsole& console) {
  const IDirectDrawSurface* surface = console.canvas != nullptr ? console.canvas->surface : nullptr;
  if (surface == nullptr) return {nullptr, 0};
  // The size counts whole rows by their pitch, including bytes past the visible width, and is
  // widened before multiplying.
  return {surface->Pixels(), std::size_t{surface->Pitch()} * surface->Height()};
}

bool ConsoleIs(const ConsoleLines& lines, const TextConsole& console) {
  const auto [bytes, size] = CanvasBytes(console);
  // The cheap fields come first, so the canvas bytes are compared only when all else agrees. The
  // size test keeps memcmp from getting a null pointer when there is no surface.
  return lines.newest == console.newest && lines.lineCount == console.lineCount &&
         std::memcmp(lines.lineWidths, console.lineWidths, sizeof lines.lineWidths) == 0 &&
         lines.canvas.size() == size && (size == 0 || std::memcmp(lines.canvas.data(), bytes, size) == 0);
}

WormState TakeWorm(const Worm& worm) {
  WormState state{.trailLength = worm.trailLength,
                  .speed = worm.speed,
                  .heading = worm.heading,
                  .turnRate = worm.turnRate,
                  .x = worm.x,
                  .y = worm.y,
                  .segments = {}};
  state.segments.reserve(static_cast<std::size_t>(worm.segments.count));
  for (const ListNode<WormSegment>* node = worm.segments.head; node != nullptr; node = node->next)
    state.segments.push_back(*node->data);
  return state;
}

void PutWormBack(const WormState& state, Worm* worm) {
  worm->trailLength = state.trailLength;
  worm->speed = state.speed;
  worm->heading = state.heading;
  worm->turnRate = state.turnRate;
  worm->x = state.x;
  worm->y = state.y;
  // The trail's nodes are used again where there are enough of them.
  ListNode<WormSegment>* node = worm->segments.head;
  // With 5 saved segments and 3 live nodes, three are overwritten and two appended; with 3 saved
  // and 5 live, the loop below removes the last two.
  for (const WormSegment& segment : state.segments) {
    if (node != nullptr) {
      *node->data = segment;
      node = node->next;
    } else {
      worm->segments.PushBack(new WormSegment(segment));
    }
  }
  while (node != nullptr) {
    // Read before Remove, since the node can't be relied on afterwards.
    ListNode<WormSegment>* const next = node->next;
    worm->segments.Remove(node);
    node = next;
  }
}

}  // namespace

DemoState DemoStateKeeper::Take() {
  DemoState state;
  state.quit = g_quit;
  state.frameTime = g_frameTime;
  state.averageFrameTime = g_averageFrameTime;
  state.timer = *g_timer;
  state.speedChange = g_speedChange;
  state.turnChange = g_turnChange;
  state.window = *g_window;
  for (const ListNode<Worm>* node = g_wormSet->worms.head; node != nullptr; node = node->next)
    state.worms.push_back(TakeWorm(*node->data));
  state.stars = g_starField->random;
  if (console_ == nullptr || !ConsoleIs(*console_, *g_console)) {
    auto lines = std::make_shared<ConsoleLines>();
    std::memcpy(lines->lineWidths, g_console->lineWidths, sizeof lines->lineWidths);
    lines->newest = g_console->newest;
    lines->lineCount = g_console->lineCount;
    const auto [bytes, size] = CanvasBytes(*g_console);
    lines->canvas.assign(bytes, bytes + size);
    // States taken earlier hold their own reference to the previous lines, so replacing the
    // pointer leaves them intact.
    console_ = std::move(lines);
  }
  state.console = console_;
  return state;
}

void DemoStateKeeper::PutBack(const DemoState& state) {
  g_quit = state.quit;
  g_frameTime = state.frameTime;
  g_averageFrameTime = state.averageFrameTime;
  *g_timer = state.timer;
  g_speedChange = state.speedChange;
  g_turnChange = state.turnChange;
  DXWindow window = state.window;
  // The handle and the DirectDraw pointers stay those of the live window; only the other fields
  // come from the state.
  window.hwnd = g_window->hwnd;
  window.directDraw = g_window->directDraw;
  window.factory = g_window->factory;
  window.screen = g_window->screen;
  window.backbuffer = g_window->backbuffer;
  *g_window = window;
  auto kept = state.worms.begin();
  // Worms are paired by their place in the list, and the walk ends with the shorter side, so none
  // is added or removed.
  for (ListNode<Worm>* node = g_wormSet->worms.head; node != nullptr && kept != state.worms.end();
       node = node->next, ++kept)
    PutWormBack(*kept, node->data);
  g_starField->random = state.stars;
  if (!ConsoleIs(*state.console, *g_console)) {
    TextConsole& console = *g_console;
    std::memcpy(console.lineWidths, state.console->lineWidths, sizeof console.lineWidths);
    console.newest = state.console->newest;
    console.lineCount = state.console->lineCount;
    // The length is the saved canvas's, so the live surface must have at least that many bytes.
    if (!state.console->canvas.empty())
      std::memcpy(console.canvas->surface->Pixels(), state.console->canvas.data(),
                  state.console->canvas.size());
  }
}

#include "worm/steering_input.h"

#include "worm/worm.h"

double g_speedChange = 0.0;
double g_turnChange = 0.0;

namespace {

constexpr double kSpeedStep = 0.001;
constexpr double kSpeedBound = 0.012;
constexpr double kTurnStep = 0.0007;
constexpr double kTurnBound = 0.0021;

}  // namespace

void SteeringKeyDown(WPARAM key) {
  // A key that arrives before the worm exists (only possible while a set-up message box is
  // open) is dropped whole, so the controls still match the worm's newest segment.
  if (g_worm == nullptr) return;
  // The bound is tested on the value before the change, so a control equal to its bound still
  // moves one step past it.
  switch (key) {
    case VK_UP:
      if (g_speedChange > kSpeedBound) return;
      g_speedChange += kSpeedStep;
      break;
    case VK_DOWN:
      if (g_speedChange < -kSpeedBound) return;
      g_speedChange -= kSpeedStep;
      break;
    case VK_RIGHT:
      if (g_turnChange > kTurnBound) return;
      g_turnChange += kTurnStep;
      break;
    case VK_LEFT:
      if (g_turnChange < -kTurnBound) return;
      g_turnChange -= kTurnStep;
      break;
    default:
      return;
  }
  g_worm->Steer(g_speedChange, g_turnChange);
}

void SteeringKeyUp(WPARAM key) {
  if (g_worm == nullptr) return;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (g_turnChange != 0.0) {
        g_turnChange = 0.0;
        g_worm->Steer(g_speedChange, 0.0);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (g_speedChange != 0.0) {
        g_speedChange = 0.0;
        g_worm->Steer(0.0, g_turnChange);
      }
      break;
    default:
      break;
  }
}

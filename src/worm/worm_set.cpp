/*
 * Moves and draws worms one after another; a later one paints over earlier ones.
 */
#include "worm/worm_set.h"

WormSet::WormSet(DXWindow* window, MotionLimits* limits) : window(window), limits(limits) {}

void WormSet::AdvanceAndDraw() {
  for (ListNode<Worm>* node = worms.head; node != nullptr; node = node->next) node->data->AdvanceAndDraw();
}

/*
 * Holds one plain process-wide flag: calls do not nest, the last wins.
 */
#include "platform/screen/unseen_drawing.h"

namespace platform {
namespace {

bool unseenDrawing = false;

}  // namespace

void SetDrawingUnseen(bool unseen) { unseenDrawing = unseen; }

bool DrawingUnseen() { return unseenDrawing; }

}  // namespace platform

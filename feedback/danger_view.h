#pragma once
// Where the dangers are on screen, so that hints and pop-ups never cover one: the view
// rectangles (view pixels, origin top-left, y down) of every active deadly obstacle
// (tagged "Fire" or "FallingObst") and of every falling danger's warning sign that shows, grown by a
// margin. Drawing only: through the main camera's drawn position.
#include <vector>

#include "platform/render/renderer2d.h"

namespace feedback {

// Replaces `out` with the rectangles; empty without a main camera.
void DangerViewRects(std::vector<platform::RectF>& out, float marginPx);
bool OverlapsAny(const platform::RectF& r, const std::vector<platform::RectF>& rects);

}  // namespace feedback

#pragma once
// Makes the drawing components known to content files: "Camera", "SpriteRenderer",
// "TiledRenderer". Safe to call any number of times.

namespace platform {

void RegisterRenderComponents();

}  // namespace platform

#include "obstacles/brick.h"

#include "core/hud_clearance.h"
#include "platform/engine.h"
#include "platform/render/camera.h"

void Brick::DeclareFields(platform::FieldList<Brick>& f) {
  f.Add("speedMoveDown", &Brick::speedMoveDown);
  f.Add("wisualDangerous", &Brick::wisualDangerous);
  f.Add("wisualDangerousBC", &Brick::wisualDangerousBC);
}

void Brick::Start() {
  StartRoutine(MoveDown());
}

platform::Routine Brick::MoveDown() {
  // Measured once, so later scaling of the sign is not followed; without a collider the offset
  // stays 0.
  if (wisualDangerousBC)
    wisualDangerousheightOffset = wisualDangerousBC->size.y *
                                  wisualDangerousBC->Object().LocalScale().y * 0.5f;
  co_await platform::Wait{kStartDelay};
  if (wisualDangerous) {
    wisualDangerous->SetPosition(Object().Position());
    wisualDangerous->SetActive(false);
  }
  for (;;) {
    const float dt = GetEngine().GetTime().deltaTime;
    Object().Translate({0, -3.0f * speedMoveDown * dt, 0});
    MoveDangerousIcon();
    co_await platform::NextFrame{};
  }
}

void Brick::MoveDangerousIcon() {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam || !wisualDangerous) return;
  // Below the read-outs at the view's top, which would hide it, with a little room
  // for the camera's rise in the frame (it moves after this).
  const float inset = HudClearance::ViewTopInset();
  const float top = cam->ViewTop() - (inset > 0 ? inset + kSignGap : 0.0f);
  const float line = top - wisualDangerousheightOffset;
  const platform::Vec3 at = Object().Position();
  const float d = at.y - line;
  if (d > kWarnDistance) return;
  if (d < 0) {
    wisualDangerous->SetActive(false);
    return;
  }
  wisualDangerous->SetPosition({at.x, line, at.z});
  wisualDangerous->SetActive(true);
}

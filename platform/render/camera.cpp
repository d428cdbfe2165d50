#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/screen.h"
#include "platform/scene_object.h"

namespace platform {

namespace {
// Cameras in the order they were enabled. Raw pointers: a camera leaves the list when it
// is disabled and, at the latest, when it is destroyed.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

void Unlist(Camera* c) {
  auto& list = EnabledCameras();
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// A zero or negative size would divide by zero; the smallest size keeps maths finite.
float SafeSize(float orthographicSize) {
  return std::max(orthographicSize, 1e-4f);
}

// The reference view's shape, width over height.
constexpr float kReferenceAspect = 9.0f / 16.0f;

// The view's shape, width over height; the reference shape for an empty view.
float ViewAspect() {
  const int w = Camera::ScreenWidth(), h = Camera::ScreenHeight();
  if (w <= 0 || h <= 0) return kReferenceAspect;
  return static_cast<float>(w) / static_cast<float>(h);
}
}  // namespace

void Camera::DeclareFields(FieldList<Camera>& f) {
  f.Add("orthographicSize", &Camera::orthographicSize);
  f.Add("verticalAnchor", &Camera::verticalAnchor);
  f.Add("backgroundColor", &Camera::backgroundColor);
}

Camera::~Camera() {
  Unlist(this);
}

void Camera::OnEnable() {
  auto& list = EnabledCameras();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
  Unlist(this);
}

Camera* Camera::Main() {
  return Engine::HasCurrent() ? MainOf(Engine::Current()) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) {
  for (Camera* c : EnabledCameras())
    if (&c->GetEngine() == &engine && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::PixelsPerUnit() const {
  return static_cast<float>(ScreenHeight()) / (2.0f * HalfHeight());
}

float Camera::HalfHeight() const {
  const float size = SafeSize(orthographicSize);
  const float aspect = ViewAspect();
  // Taller than the reference: the reference width is kept and the height follows.
  return aspect < kReferenceAspect ? size * kReferenceAspect / aspect : size;
}

float Camera::HalfWidth() const {
  return HalfHeight() * ViewAspect();
}

Vec2 Camera::Center() const {
  const Vec2 p = Object().Position().xy();
  const float extra = HalfHeight() - SafeSize(orthographicSize);
  const float anchor = std::isfinite(verticalAnchor) ? Clamp01(verticalAnchor) : 0.5f;
  return {p.x, p.y + extra * (1.0f - 2.0f * anchor)};
}

Vec3 Camera::ScreenToWorld(Vec3 p) const {
  const float ppu = PixelsPerUnit();
  if (ppu <= 0) return Vec3{Center(), 0};
  const Vec2 c = Center();
  return {c.x + (p.x - ScreenWidth() * 0.5f) / ppu, c.y + (p.y - ScreenHeight() * 0.5f) / ppu, 0};
}

Vec3 Camera::WorldToScreen(Vec3 p) const {
  const float ppu = PixelsPerUnit();
  const Vec2 c = Center();
  return {(p.x - c.x) * ppu + ScreenWidth() * 0.5f, (p.y - c.y) * ppu + ScreenHeight() * 0.5f, 0};
}

Vec2 Camera::DrawnCenter() const {
  const Vec2 followed = TrackedPosition(Object());
  const DrawnPose drawn =
      track_.Update(GetEngine().GetTime(), {followed, {}}, Object().TeleportStamp());
  return Center() + (drawn.position - followed) + drawnOffset_;
}

Vec3 Camera::DrawnWorldToScreen(Vec3 p) const {
  const float ppu = PixelsPerUnit();
  const Vec2 c = DrawnCenter();
  return {(p.x - c.x) * ppu + ScreenWidth() * 0.5f, (p.y - c.y) * ppu + ScreenHeight() * 0.5f, 0};
}

int Camera::ScreenWidth() {
  return Screen::Width();
}
int Camera::ScreenHeight() {
  return Screen::Height();
}

float ScreenBorderX(bool leftSide) {
  const Camera* cam = Camera::Main();
  if (!cam) {
    Log::Error("screen edge asked for without a main camera; using x = 0");
    return 0.0f;
  }
  const Vec3 topRight{static_cast<float>(Camera::ScreenWidth()),
                      static_cast<float>(Camera::ScreenHeight()), 0};
  const float x = cam->ScreenToWorld(topRight).x;
  return leftSide ? -x : x;
}

}  // namespace platform

#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace platform {

void ParticleSystem::DeclareFields(FieldList<ParticleSystem>& f) {
  f.Add("capacity", &ParticleSystem::capacity);
  f.Add("overlayOrder", &ParticleSystem::overlayOrder);
}

void ParticleSystem::OnCreate() {
  pool_.assign(static_cast<size_t>(std::clamp(capacity, 1, 4096)), Particle{});
}

void ParticleSystem::OnEnable() {
  if (!drawing_) AddOverlayDrawer(this);
  drawing_ = true;
}

void ParticleSystem::OnDisable() {
  if (drawing_) RemoveOverlayDrawer(this);
  drawing_ = false;
}

uint8_t ParticleSystem::SpriteIndex(std::string_view path) {
  if (path.empty()) return 0;
  for (size_t i = 0; i < spriteCount_; ++i)
    if (sprites_[i] == path) return static_cast<uint8_t>(i + 1);
  if (spriteCount_ == kMaxSprites) {
    Log::Error("particles: more than 16 sprites; '" + std::string(path) + "' drawn as a dot");
    return 0;
  }
  sprites_[spriteCount_] = std::string(path);
  return static_cast<uint8_t>(++spriteCount_);
}

void ParticleSystem::Emit(const ParticleBurst& burst, Vec2 at, Color color, Vec2 inherit) {
  if (pool_.empty()) return;
  const uint8_t sprite = SpriteIndex(burst.sprite);
  constexpr float kDegToRad = 3.14159265f / 180.0f;
  for (int i = 0; i < burst.count; ++i) {
    Particle* p;
    if (alive_ < pool_.size()) {
      p = &pool_[alive_++];
    } else {
      // Full: the oldest slot in turn gives way (slots age roughly in order).
      p = &pool_[oldest_];
      oldest_ = (oldest_ + 1) % pool_.size();
    }
    const float a = (burst.angle + random_.Range(-0.5f, 0.5f) * burst.spread) * kDegToRad;
    const float speed = random_.Range(burst.speedMin, burst.speedMax);
    Vec2 offset{};
    if (burst.radius > 0) offset = random_.InsideUnitCircle() * burst.radius;
    p->position = at + offset;
    p->velocity = Vec2{std::cos(a) * speed, std::sin(a) * speed} + inherit;
    p->age = 0;
    p->life = std::max(0.01f, random_.Range(burst.lifeMin, burst.lifeMax));
    p->size = random_.Range(burst.sizeMin, burst.sizeMax);
    p->endSize = burst.endSize;
    p->angle = random_.Range(0.0f, 360.0f);
    p->spin = random_.Range(-burst.spin, burst.spin);
    p->gravity = burst.gravity;
    p->drag = std::clamp(burst.drag, 0.0f, 1.0f);
    p->color = color;
    p->sprite = sprite;
  }
}

void ParticleSystem::Update() {
  Step(GetEngine().GetTime().deltaTime);
}

void ParticleSystem::Step(float seconds) {
  if (seconds <= 0) return;
  size_t i = 0;
  while (i < alive_) {
    Particle& p = pool_[i];
    p.age += seconds;
    if (p.age >= p.life) {
      // Swap-remove: the last live particle takes this slot.
      p = pool_[--alive_];
      if (oldest_ >= alive_) oldest_ = 0;
      continue;
    }
    const float keep = p.drag >= 1.0f ? 1.0f : std::pow(p.drag, seconds);
    p.velocity = p.velocity * keep;
    p.velocity.y -= p.gravity * seconds;
    p.position = p.position + p.velocity * seconds;
    p.angle += p.spin * seconds;
    ++i;
  }
}

void ParticleSystem::DrawOverlay(Renderer2D& r) {
  if (alive_ == 0) return;
  const Camera* cam = Camera::Main();
  if (!cam) return;
  const float ppu = cam->PixelsPerUnit();
  for (size_t i = 0; i < alive_; ++i) {
    const Particle& p = pool_[i];
    const float t = p.age / p.life;
    const float diameter = p.size * (1.0f + (p.endSize - 1.0f) * t) * ppu;
    if (diameter < 0.5f) continue;
    Color c = p.color;
    // Full for the first half of its life, then fading out.
    c.a *= t < 0.5f ? 1.0f : 2.0f * (1.0f - t);
    const Vec3 s = cam->DrawnWorldToScreen({p.position.x, p.position.y, 0});
    const Vec2 v = Screen::ScreenPointToView({s.x, s.y});
    if (p.sprite == 0) {
      r.FillCircle(v, diameter * 0.5f, c);
    } else {
      SpriteStyle style;
      style.tint = c;
      style.angleDegrees = p.angle;
      r.DrawSprite(sprites_[p.sprite - 1],
                   {v.x - diameter * 0.5f, v.y - diameter * 0.5f, diameter, diameter}, style);
    }
  }
}

}  // namespace platform

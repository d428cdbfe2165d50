#include "feedback/feedback_layer.h"

#include <algorithm>

#include "core/play_events.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "meta/game_scenes_manager.h"
#include "meta/settings_page.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"

using platform::Vec2;

namespace {

constexpr const char* kEffectNames[FeedbackLayer::kEffects] = {
    "landing", "coin", "hit", "springTrail", "liftTrail", "shieldEnd", "death"};

platform::Color PaletteColour(const FeedbackPalette* p, const std::string& role) {
  if (!p) return {};
  if (role == "sparkle") return p->sparkle;
  if (role == "debris") return p->debris;
  if (role == "trail") return p->trail;
  if (role == "shield") return p->shield;
  return p->dust;
}

}  // namespace

void FeedbackPalette::DeclareFields(platform::FieldList<FeedbackPalette>& f) {
  f.Add("theme", &FeedbackPalette::theme);
  f.Add("dust", &FeedbackPalette::dust);
  f.Add("sparkle", &FeedbackPalette::sparkle);
  f.Add("debris", &FeedbackPalette::debris);
  f.Add("trail", &FeedbackPalette::trail);
  f.Add("shield", &FeedbackPalette::shield);
}

void FeedbackBurst::DeclareFields(platform::FieldList<FeedbackBurst>& f) {
  f.Add("effect", &FeedbackBurst::effect);
  f.Add("colour", &FeedbackBurst::colour);
  f.Add("count", &FeedbackBurst::count);
  f.Add("speedMin", &FeedbackBurst::speedMin);
  f.Add("speedMax", &FeedbackBurst::speedMax);
  f.Add("angle", &FeedbackBurst::angle);
  f.Add("spread", &FeedbackBurst::spread);
  f.Add("sizeMin", &FeedbackBurst::sizeMin);
  f.Add("sizeMax", &FeedbackBurst::sizeMax);
  f.Add("lifeMin", &FeedbackBurst::lifeMin);
  f.Add("lifeMax", &FeedbackBurst::lifeMax);
  f.Add("gravity", &FeedbackBurst::gravity);
  f.Add("drag", &FeedbackBurst::drag);
  f.Add("spin", &FeedbackBurst::spin);
  f.Add("endSize", &FeedbackBurst::endSize);
  f.Add("radius", &FeedbackBurst::radius);
  f.Add("sprite", &FeedbackBurst::sprite);
  f.Add("offset", &FeedbackBurst::offset);
  f.Add("interval", &FeedbackBurst::interval);
}

void FeedbackBurst::OnCreate() {
  burst_.count = std::clamp(count, 0, 64);
  burst_.speedMin = speedMin;
  burst_.speedMax = speedMax;
  burst_.angle = angle;
  burst_.spread = spread;
  burst_.sizeMin = sizeMin;
  burst_.sizeMax = sizeMax;
  burst_.lifeMin = lifeMin;
  burst_.lifeMax = lifeMax;
  burst_.gravity = gravity;
  burst_.drag = drag;
  burst_.spin = spin;
  burst_.endSize = endSize;
  burst_.radius = radius;
  burst_.sprite = sprite;
}

void FeedbackLayer::DeclareFields(platform::FieldList<FeedbackLayer>& f) {
  f.Add("particles", &FeedbackLayer::particles);
  f.Add("hitShake", &FeedbackLayer::hitShake);
  f.Add("bigSpringShake", &FeedbackLayer::bigSpringShake);
  f.Add("deathShake", &FeedbackLayer::deathShake);
  f.Add("shakeSeconds", &FeedbackLayer::shakeSeconds);
  f.Add("deathFreezeSeconds", &FeedbackLayer::deathFreezeSeconds);
  f.Add("hitPulse", &FeedbackLayer::hitPulse);
  f.Add("hitPulseMs", &FeedbackLayer::hitPulseMs);
  f.Add("bigSpringPulse", &FeedbackLayer::bigSpringPulse);
  f.Add("bigSpringPulseMs", &FeedbackLayer::bigSpringPulseMs);
  f.Add("deathPulse", &FeedbackLayer::deathPulse);
  f.Add("deathPulseMs", &FeedbackLayer::deathPulseMs);
}

void FeedbackLayer::Start() {
  const SceneName theme = GameScenesManager::GetChoosedScene();
  platform::Handle<FeedbackPalette> first;
  for (platform::SceneObject* child : Object().Children()) {
    if (FeedbackPalette* p = child->GetComponent<FeedbackPalette>()) {
      if (!first) first = p;
      if (p->theme == theme && !palette_) palette_ = p;
    }
    if (FeedbackBurst* b = child->GetComponent<FeedbackBurst>()) {
      const auto* name = std::find_if(std::begin(kEffectNames), std::end(kEffectNames),
                                      [&](const char* n) { return b->effect == n; });
      if (name == std::end(kEffectNames)) {
        platform::Log::Error("FeedbackBurst of '" + platform::Excerpt(child->Path()) +
                             "': no effect '" + platform::Excerpt(b->effect) +
                             "' (landing, coin, hit, springTrail, liftTrail, shieldEnd, death)");
        continue;
      }
      bursts_[name - std::begin(kEffectNames)] = b;
    }
  }
  if (!palette_ && first) {
    platform::Log::Error("FeedbackLayer: no palette for the theme " +
                         std::string(NameOf(theme)) + "; using the first one");
    palette_ = first;
  }
}

void FeedbackLayer::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  PlayEvents::OnLanded.Add(this, &FeedbackLayer::OnLanded);
  PlayEvents::OnCoinTaken.Add(this, &FeedbackLayer::OnCoinTaken);
  PlayEvents::OnShellHit.Add(this, &FeedbackLayer::OnShellHit);
  PlayEvents::OnSpringJump.Add(this, &FeedbackLayer::OnSpringJump);
  PlayEvents::OnLiftStarted.Add(this, &FeedbackLayer::OnLiftStarted);
  PlayEvents::OnLiftEnded.Add(this, &FeedbackLayer::OnLiftEnded);
  PlayEvents::OnShieldEnded.Add(this, &FeedbackLayer::OnShieldEnded);
  Radio::Radio::AddOnPlayerIsDead(this, &FeedbackLayer::OnPlayerIsDead);
}

void FeedbackLayer::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  PlayEvents::OnLanded.Remove(this, &FeedbackLayer::OnLanded);
  PlayEvents::OnCoinTaken.Remove(this, &FeedbackLayer::OnCoinTaken);
  PlayEvents::OnShellHit.Remove(this, &FeedbackLayer::OnShellHit);
  PlayEvents::OnSpringJump.Remove(this, &FeedbackLayer::OnSpringJump);
  PlayEvents::OnLiftStarted.Remove(this, &FeedbackLayer::OnLiftStarted);
  PlayEvents::OnLiftEnded.Remove(this, &FeedbackLayer::OnLiftEnded);
  PlayEvents::OnShieldEnded.Remove(this, &FeedbackLayer::OnShieldEnded);
  Radio::Radio::RemoveOnPlayerIsDead(this, &FeedbackLayer::OnPlayerIsDead);
  shakeAmplitude_ = 0;
  shakeOffset_ = {};
  if (platform::Camera* cam = platform::Camera::Main()) cam->SetDrawnOffset({});
}

Vec2 FeedbackLayer::RootOf(const PlayerControll& player) const {
  return player.Object().Position().xy();
}

void FeedbackLayer::Emit(Effect e, Vec2 at, Vec2 inherit) {
  const FeedbackBurst* b = bursts_[e].Get();
  if (!b || !particles) return;
  particles->Emit(b->Burst(), at + b->offset, PaletteColour(palette_.Get(), b->colour), inherit);
}

void FeedbackLayer::Shake(float amplitude) {
  if (SettingsPage::ReduceMotion() || amplitude <= 0) return;
  // A stronger shake takes over; a weaker one during a stronger one adds nothing.
  const float left = shakeSeconds > 0 ? shakeAmplitude_ * (1.0f - shakeAge_ / shakeSeconds) : 0;
  if (amplitude < left) return;
  shakeAmplitude_ = amplitude;
  shakeAge_ = 0;
}

void FeedbackLayer::Pulse(float strength, int milliseconds) {
  if (SettingsPage::VibrationOn()) platform::Haptics::Current().Pulse(strength, milliseconds);
}

void FeedbackLayer::OnLanded(PlayerControll& player) {
  ++answered_[kLanding];
  Emit(kLanding, RootOf(player));
}

void FeedbackLayer::OnCoinTaken(Vec2 at) {
  ++answered_[kCoin];
  Emit(kCoin, at);
}

void FeedbackLayer::OnShellHit(Vec2 at) {
  ++answered_[kHit];
  Emit(kHit, at);
  Shake(hitShake);
  Pulse(hitPulse, hitPulseMs);
}

void FeedbackLayer::OnSpringJump(PlayerControll& player, bool big) {
  ++answered_[kSpringTrail];
  trailOf_ = &player;
  trailEffect_ = kSpringTrail;
  trailUntilFall_ = true;
  trailClock_ = 0;
  if (big) {
    Shake(bigSpringShake);
    Pulse(bigSpringPulse, bigSpringPulseMs);
  }
}

void FeedbackLayer::OnLiftStarted(PlayerControll& player, bool) {
  ++answered_[kLiftTrail];
  trailOf_ = &player;
  trailEffect_ = kLiftTrail;
  trailUntilFall_ = false;
  trailClock_ = 0;
}

void FeedbackLayer::OnLiftEnded(PlayerControll& player) {
  if (trailOf_.Get() == &player && trailEffect_ == kLiftTrail) trailOf_ = {};
}

void FeedbackLayer::OnShieldEnded(PlayerControll& player) {
  ++answered_[kShieldEnd];
  Emit(kShieldEnd, RootOf(player));
}

void FeedbackLayer::OnPlayerIsDead(PlayerControll& player) {
  ++answered_[kDeath];
  trailOf_ = {};
  Emit(kDeath, RootOf(player));
  Shake(deathShake);
  Pulse(deathPulse, deathPulseMs);
  if (!SettingsPage::ReduceMotion()) platform::HoldPicture(deathFreezeSeconds);
}

void FeedbackLayer::Update() {
  PlayerControll* p = trailOf_.Get();
  if (!p) return;
  const platform::Body2D* body = p->rb.Get();
  if (trailUntilFall_ && (!body || body->Velocity().y <= 0)) {
    trailOf_ = {};
    return;
  }
  trailClock_ -= GetEngine().GetTime().deltaTime;
  if (trailClock_ > 0) return;
  const FeedbackBurst* b = bursts_[trailEffect_].Get();
  trailClock_ = b ? std::max(0.01f, b->interval) : 0.05f;
  Emit(trailEffect_, RootOf(*p));
}

void FeedbackLayer::LateUpdate() {
  if (shakeAmplitude_ <= 0) return;
  shakeAge_ += GetEngine().GetTime().deltaTime;
  platform::Camera* cam = platform::Camera::Main();
  if (shakeAge_ >= shakeSeconds) {
    shakeAmplitude_ = 0;
    shakeOffset_ = {};
  } else {
    const float k = shakeAmplitude_ * (1.0f - shakeAge_ / shakeSeconds);
    shakeOffset_ = {shakeRandom_.Range(-k, k), shakeRandom_.Range(-k, k)};
  }
  if (cam) cam->SetDrawnOffset(shakeOffset_);
}

#include "feedback/first_run_hints.h"

#include <algorithm>
#include <cmath>

#include "core/play_events.h"
#include "core/player_controll.h"
#include "feedback/danger_view.h"
#include "obstacles/obstacle_trigger.h"
#include "obstacles/weapon.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store/store.h"
#include "platform/system_prefs.h"

using platform::Color;
using platform::RectF;
using platform::Vec2;

namespace {
constexpr Color kCard{0.1f, 0.08f, 0.2f, 0.5f};
constexpr Color kCap{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color kCapLit{1.0f, 0.86f, 0.25f, 1.0f};
constexpr Color kInk{0.227f, 0.165f, 0.29f, 1.0f};
constexpr Color kGlow{1.0f, 0.86f, 0.25f, 1.0f};
}  // namespace

void FirstRunHints::DeclareFields(platform::FieldList<FirstRunHints>& f) {
  f.Add("throwButton", &FirstRunHints::throwButton);
  f.Add("runsToRetire", &FirstRunHints::runsToRetire);
  f.Add("tiltToCount", &FirstRunHints::tiltToCount);
  f.Add("overlayOrder", &FirstRunHints::overlayOrder);
}

FirstRunHints::Steering FirstRunHints::SteeringFor(bool touchSteering, bool sensorAnswered,
                                                   bool touchScreen) {
  if (touchSteering && touchScreen) return Steering::Touch;
  if (!touchSteering && sensorAnswered) return Steering::Tilt;
  // A desktop's keys (they tilt a virtual phone where no sensor answers).
  return Steering::Keys;
}

FirstRunHints::Steering FirstRunHints::SteeringInUse() {
  const platform::Input& in = platform::Engine::Current().GetInput();
  return SteeringFor(in.TouchSteering(), in.HasSensorReading(),
                     platform::CurrentSystemPrefs().touchScreen || in.FingerSeen());
}

void FirstRunHints::Start() {
  const platform::Store& s = platform::Store::Current();
  steerWanted_ = s.GetInt(kSteerRunsKey) < runsToRetire;
  throwWanted_ = s.GetInt(kThrowRunsKey) < runsToRetire;
  steering_ = SteeringInUse();
}

void FirstRunHints::OnEnable() {
  if (!subscribed_) {
    PlayEvents::OnLanded.Add(this, &FirstRunHints::OnLanded);
    PlayEvents::OnThrow.Add(this, &FirstRunHints::OnThrow);
  }
  subscribed_ = true;
  if (!drawing_) platform::AddOverlayDrawer(this);
  drawing_ = true;
}

void FirstRunHints::OnDisable() {
  if (subscribed_) {
    PlayEvents::OnLanded.Remove(this, &FirstRunHints::OnLanded);
    PlayEvents::OnThrow.Remove(this, &FirstRunHints::OnThrow);
  }
  subscribed_ = false;
  if (drawing_) platform::RemoveOverlayDrawer(this);
  drawing_ = false;
}

void FirstRunHints::OnLanded(PlayerControll& player) {
  player_ = &player;
}

void FirstRunHints::OnThrow() {
  if (threw_) return;
  threw_ = true;
  platform::Store& s = platform::Store::Current();
  s.SetInt(kThrowRunsKey, s.GetInt(kThrowRunsKey) + 1);
}

bool FirstRunHints::DangerInReach() const {
  const PlayerControll* p = player_.Get();
  const Weapon* w = p ? p->weapon.Get() : nullptr;
  const ObstacleTrigger* zone = w ? w->obstacleTrigger.Get() : nullptr;
  if (!zone) return false;
  return std::any_of(zone->objInZone.begin(), zone->objInZone.end(),
                     [](const auto& h) { return static_cast<bool>(h); });
}

void FirstRunHints::Update() {
  clock_ += GetEngine().GetTime().deltaTime;
  if (PlayerControll::playerState == PlayerState::Dead) return;
  if (steerWanted_ && !steered_) {
    steering_ = SteeringInUse();
    const platform::Input& in = GetEngine().GetInput();
    bool steering = in.GetKey(platform::Key::A) || in.GetKey(platform::Key::D) ||
                    in.GetKey(platform::Key::Left) || in.GetKey(platform::Key::Right);
    if (steering_ == Steering::Touch) steering = steering || in.PointerHeld();
    if (steering_ == Steering::Tilt && player_)
      steering = steering || std::abs(in.Acceleration().x - player_->lowPassValue.x) > tiltToCount;
    if (steering) {
      steered_ = true;
      platform::Store& s = platform::Store::Current();
      s.SetInt(kSteerRunsKey, s.GetInt(kSteerRunsKey) + 1);
    }
  }
  if (throwWanted_ && !threw_ && !dangerSeen_) dangerSeen_ = DangerInReach();
}

void FirstRunHints::DrawKeyCap(platform::Renderer2D& r, RectF box, const char* label, bool lit) {
  const float ui = r.UiScale();
  const float press = lit ? 4 * ui : 0;
  r.FillRoundedRect({box.x, box.y + 6 * ui, box.w, box.h}, 12 * ui, kInk);
  r.FillRoundedRect({box.x, box.y + press, box.w, box.h}, 12 * ui, lit ? kCapLit : kCap);
  platform::TextStyle t;
  t.sizePx = 34 * ui;
  t.color = kInk;
  t.hAlign = platform::HAlign::Center;
  t.vAlign = platform::VAlign::Middle;
  r.DrawText(label, {box.x, box.y + press, box.w, box.h}, t);
}

void FirstRunHints::DrawSteerHint(platform::Renderer2D& r, RectF card) {
  const float ui = r.UiScale();
  // One side, then the other, every 0.7 s.
  const bool right = std::fmod(clock_, 1.4f) >= 0.7f;
  const float swing = std::sin(clock_ * 3.14159265f / 0.7f);
  const Vec2 c = card.Center();
  switch (steering_) {
    case Steering::Keys: {
      const float cap = 64 * ui, gap = 12 * ui;
      const float y1 = card.y + 14 * ui, y2 = y1 + cap + gap;
      const float xl = c.x - cap - gap * 0.5f - 40 * ui, xr = c.x + gap * 0.5f + 40 * ui;
      DrawKeyCap(r, {xl, y1, cap, cap}, "A", !right);
      DrawKeyCap(r, {xr, y1, cap, cap}, "D", right);
      DrawKeyCap(r, {xl, y2, cap, cap}, "\xE2\x86\x90", !right);  // left arrow
      DrawKeyCap(r, {xr, y2, cap, cap}, "\xE2\x86\x92", right);   // right arrow
      // The granny between them leans the way of the lit keys.
      const float gs = 70 * ui;
      platform::SpriteStyle g;
      g.flipX = right;
      r.DrawSprite("art/icon_granny.svg",
                   {c.x - gs * 0.5f + swing * 14 * ui, c.y - gs * 0.5f, gs, gs}, g);
      break;
    }
    case Steering::Tilt: {
      const float ph = card.h - 24 * ui, pw = ph * 0.55f;
      platform::SpriteStyle s;
      s.angleDegrees = swing * 20.0f;
      r.DrawSprite("art/fx/hint_phone.svg", {c.x - pw * 0.5f, c.y - ph * 0.5f, pw, ph}, s);
      const float a = 48 * ui;
      platform::SpriteStyle dim, lit;
      dim.tint = {1, 1, 1, 0.35f};
      r.DrawSprite("art/icon_arrow_left.svg", {card.x + 16 * ui, c.y - a * 0.5f, a, a},
                   right ? dim : lit);
      r.DrawSprite("art/icon_arrow_right.svg", {card.x + card.w - a - 16 * ui, c.y - a * 0.5f, a, a},
                   right ? lit : dim);
      break;
    }
    case Steering::Touch: {
      // The screen's halves: the one being touched lights up under the finger.
      const float w = static_cast<float>(r.ViewWidth()), h = static_cast<float>(r.ViewHeight());
      r.FillRect({right ? w * 0.5f : 0.0f, 0, w * 0.5f, h}, {1, 1, 1, 0.08f});
      r.FillRect({w * 0.5f - 1 * ui, card.y, 2 * ui, card.h}, {1, 1, 1, 0.5f});
      const float fs = card.h - 20 * ui;
      const float fx = right ? c.x + card.w * 0.25f : c.x - card.w * 0.25f;
      r.DrawSprite("art/fx/hint_finger.svg",
                   {fx - fs * 0.5f, c.y - fs * 0.5f + std::abs(swing) * 8 * ui, fs, fs});
      break;
    }
  }
}

void FirstRunHints::DrawOverlay(platform::Renderer2D& r) {
  const bool steer = SteerHintShown(), shell = ThrowHintShown();
  if (!steer && !shell) return;
  if (PlayerControll::playerState == PlayerState::Dead) return;
  const float ui = r.UiScale();
  const float w = static_cast<float>(r.ViewWidth()), h = static_cast<float>(r.ViewHeight());
  feedback::DangerViewRects(dangers_, 8 * ui);
  if (steer) {
    const float cw = 340 * ui, ch = 170 * ui;
    // Above her bounce (she keeps to the lower third of the view), clear of the read-outs.
    for (const float at : {0.34f, 0.5f}) {
      const RectF card{(w - cw) * 0.5f, h * at - ch * 0.5f, cw, ch};
      if (feedback::OverlapsAny(card, dangers_)) continue;
      r.FillRoundedRect(card, 24 * ui, kCard);
      DrawSteerHint(r, card);
      break;
    }
  }
  if (shell && throwButton) {
    const RectF b = throwButton->ViewRect();
    const Vec2 c = b.Center();
    // A glow behind the button, swelling twice a second.
    const float pulse = 0.5f + 0.5f * std::sin(clock_ * 4.0f * 3.14159265f);
    Color glow = kGlow;
    glow.a = 0.35f + 0.3f * pulse;
    r.FillCircle(c, b.w * (0.58f + 0.12f * pulse), glow);
    const bool keys = steering_ == Steering::Keys;
    const float lw = 190 * ui, lh = 50 * ui;
    const RectF label{std::clamp(c.x - lw * 0.5f, 8 * ui, w - lw - 8 * ui), b.y - lh - 18 * ui, lw,
                      lh};
    if (!feedback::OverlapsAny(label, dangers_)) {
      r.FillRoundedRect(label, lh * 0.5f, kCard);
      platform::TextStyle t;
      t.sizePx = 26 * ui;
      t.color = kCap;
      t.hAlign = platform::HAlign::Center;
      t.vAlign = platform::VAlign::Middle;
      r.DrawText(keys ? "Space" : "tap to throw", label, t);
    }
  }
}

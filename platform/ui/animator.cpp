#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"

namespace platform {

bool ParseEnum(std::string_view name, AnimEffect& out) {
  if (name == "sprite") {
    out = AnimEffect::Sprite;
  } else if (name == "active") {
    out = AnimEffect::Active;
  } else if (name == "squash") {
    out = AnimEffect::Squash;
  } else if (name == "rotate") {
    out = AnimEffect::Rotate;
  } else if (name == "spin") {
    out = AnimEffect::Spin;
  } else if (name == "slide") {
    out = AnimEffect::Slide;
  } else {
    return false;
  }
  return true;
}

bool ParseEnum(std::string_view name, SpinAxis& out) {
  if (name == "z") {
    out = SpinAxis::Z;
  } else if (name == "y") {
    out = SpinAxis::Y;
  } else {
    return false;
  }
  return true;
}

void ReadField(const ContentValue& v, AnimBinding& out, ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected a binding { \"parameter\": ..., \"effect\": ... }, got " + v.Dump());
  out = AnimBinding{};
  const std::string field = ctx.field_;
  const auto member = [&](const char* key, auto& slot) {
    if (!v.Has(key)) return;
    ctx.field_ = field + "." + key;
    ReadField(v.Member(key), slot, ctx);
    ctx.field_ = field;
  };
  for (const std::string& key : v.Keys()) {
    static constexpr const char* kKeys[] = {"parameter", "effect", "target", "sprite", "scale",
                                            "angle",     "speed",  "axis",   "from",   "to",
                                            "duration",  "hold",   "ease",   "clock"};
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }))
      ctx.Fail("unknown key '" + Excerpt(key) + "' in an animator binding");
  }
  if (!v.Has("parameter")) ctx.Fail("a binding needs \"parameter\"");
  if (!v.Has("effect"))
    ctx.Fail("a binding needs \"effect\": sprite, active, squash, rotate, spin or slide");
  member("parameter", out.parameter);
  member("effect", out.effect);
  member("target", out.target);
  member("sprite", out.sprite);
  member("scale", out.scale);
  member("angle", out.angle);
  member("speed", out.speed);
  member("axis", out.axis);
  member("from", out.from);
  member("to", out.to);
  member("duration", out.duration);
  member("hold", out.hold);
  member("ease", out.ease);
  member("clock", out.clock);
  if (out.parameter.empty()) ctx.Fail("a binding needs a non-empty \"parameter\"");
  if (out.effect == AnimEffect::Sprite && out.sprite.empty())
    ctx.Fail("a \"sprite\" binding needs \"sprite\": the path of the SVG to show");
}

void CopyField(const AnimBinding& from, AnimBinding& to, const CloneMap& map) {
  to = from;
  // The plain copy still refers to the source's target, so it is replaced by what the clone map
  // gives for that object.
  to.target = map.Map(from.target.Get());
}

void Animator::DeclareFields(FieldList<Animator>& f) {
  f.Add("bindings", &Animator::bindings);
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = params_.find(name);
  if (it == params_.end()) it = params_.emplace(std::string(name), Param{}).first;
  // Only a change from false to true counts: true, true adds one rise; true, false, true adds two.
  // The count survives a later false, which is how Update notices a flag already cleared.
  if (value && !it->second.value) ++it->second.rises;
  it->second.value = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.value;
}

namespace {
float Seconds(float s) {
  // Negative, zero, infinite and NaN times all become 0, which callers take as no hold or an
  // instant change.
  return std::isfinite(s) && s > 0 ? s : 0;
}

// Moves `progress` towards `goal` at the rate of one per `duration` seconds.
float Approach(float progress, float goal, float dt, float duration) {
  const float d = Seconds(duration);
  if (d <= 0) return goal;
  const float step = dt / d;
  // Clamping lands exactly on the goal, which the equality tests in Evaluate need to stop. With
  // duration 0.25 and dt 0.05 a step is 0.2, so 0.9 goes to 1, not 1.1.
  return progress < goal ? std::min(goal, progress + step) : std::max(goal, progress - step);
}

std::string* SpriteOf(SceneObject& o) {
  if (auto* r = o.GetComponent<WorldRenderer>()) return &r->sprite;
  if (auto* i = o.GetComponent<UiImage>()) return &i->sprite;
  return nullptr;
}
}  // namespace

void Animator::Update() {
  const Time& time = GetEngine().GetTime();
  if (states_.size() != bindings.size()) states_.resize(bindings.size());
  for (size_t i = 0; i < bindings.size(); ++i) {
    const AnimBinding& b = bindings[i];
    State& s = states_[i];
    // The target is settled at the first evaluation; changing the binding's target later has no
    // effect on this state.
    if (!s.initialised) s.target = b.target ? b.target : Handle<SceneObject>(&Object());
    const float dt = b.clock == TweenClock::Unscaled ? time.unscaledDeltaTime : time.deltaTime;
    auto it = params_.find(b.parameter);
    const bool value = it != params_.end() && it->second.value;
    const uint64_t rises = it != params_.end() ? it->second.rises : 0;
    // Several rises between two updates count as one, and a rise before the first update is seen
    // too, since seenRises starts at 0.
    const bool rose = rises != s.seenRises;
    s.seenRises = rises;
    Evaluate(b, s, dt, value, rose);
  }
}

void Animator::Evaluate(const AnimBinding& b, State& s, float dt, bool value, bool rose) {
  SceneObject* t = s.target.Get();
  if (!t) return;  // the target is gone
  if (rose) {
    s.holdLeft = Seconds(b.hold);
  } else {
    s.holdLeft = std::max(0.0f, s.holdLeft - dt);
  }
  const bool want = value || s.holdLeft > 0;
  const bool first = !s.initialised;
  s.initialised = true;

  switch (b.effect) {
    case AnimEffect::Sprite: {
      if (want == s.on && !first) break;
      std::string* sprite = SpriteOf(*t);
      if (!sprite) {
        if (first)
          Log::Error("animator on '" + Excerpt(Object().Path()) + "': '" + Excerpt(t->Path()) +
                     "' has no SpriteRenderer or UiImage for parameter '" + Excerpt(b.parameter) +
                     "'");
        break;
      }
      if (want && !s.on) {
        s.baseSprite = *sprite;
        *sprite = b.sprite;
      } else if (!want && s.on) {
        *sprite = s.baseSprite;
      }
      break;
    }
    case AnimEffect::Active:
      if (first || want != s.on) t->SetActive(want);
      break;
    case AnimEffect::Squash: {
      if (rose) {
        if (s.pulse < 0) s.baseScale = t->LocalScale();
        s.pulse = 0;
      } else if (s.pulse >= 0) {
        s.pulse += dt;
      }
      if (s.pulse < 0) break;
      const float d = Seconds(b.duration);
      if (d <= 0 || s.pulse >= d) {
        t->SetLocalScale(s.baseScale);
        s.pulse = -1;
        break;
      }
      const float f = std::sin(kPi * s.pulse / d);
      const Vec3 base = s.baseScale;
      t->SetLocalScale({base.x * Lerp(1, b.scale.x, f), base.y * Lerp(1, b.scale.y, f), base.z});
      break;
    }
    case AnimEffect::Rotate: {
      const float goal = want ? 1.0f : 0.0f;
      if (s.progress == goal && !first) break;
      if (s.progress == 0) s.baseEuler = t->LocalEuler();
      s.progress = first ? goal : Approach(s.progress, goal, dt, b.duration);
      const Vec3 e = s.baseEuler;
      t->SetLocalEuler({e.x, e.y, e.z + b.angle * Eased(b.ease, s.progress)});
      break;
    }
    case AnimEffect::Spin: {
      if (want) {
        if (!s.on) {
          s.baseEuler = t->LocalEuler();
          s.spun = 0;
        }
        const float speed = std::isfinite(b.speed) ? b.speed : 0;
        s.spun = std::fmod(s.spun + speed * dt, 360.0f);
        Vec3 e = s.baseEuler;
        (b.axis == SpinAxis::Z ? e.z : e.y) += s.spun;
        t->SetLocalEuler(e);
      } else if (s.on) {
        t->SetLocalEuler(s.baseEuler);
      }
      break;
    }
    case AnimEffect::Slide: {
      const float goal = want ? 1.0f : 0.0f;
      if (s.progress == goal && !first) break;
      UiElement* e = t->GetComponent<UiElement>();
      if (!e) {
        if (first)
          Log::Error("animator on '" + Excerpt(Object().Path()) + "': '" + Excerpt(t->Path()) +
                     "' has no UiElement to slide for parameter '" + Excerpt(b.parameter) + "'");
        s.progress = goal;
        break;
      }
      s.progress = first ? goal : Approach(s.progress, goal, dt, b.duration);
      e->offset = Lerp(b.from, b.to, Eased(b.ease, s.progress));
      break;
    }
  }
  s.on = want;
}

void Animator::OnDisable() {
  EndTransients();
}

void Animator::EndTransients() {
  for (size_t i = 0; i < states_.size() && i < bindings.size(); ++i) {
    State& s = states_[i];
    SceneObject* t = s.target.Get();
    if (!t) continue;
    if (bindings[i].effect == AnimEffect::Squash && s.pulse >= 0) {
      t->SetLocalScale(s.baseScale);
      s.pulse = -1;
    } else if (bindings[i].effect == AnimEffect::Spin && s.on) {
      t->SetLocalEuler(s.baseEuler);
      // With on cleared, a parameter that is still true starts a new spin from the base rotation
      // at the next update.
      s.on = false;
    }
  }
}

}  // namespace platform

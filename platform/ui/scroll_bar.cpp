/*
 * Keeps a value in 0..1, turns it into a handle rectangle and turns pointer positions back into a
 * value. HandleRect() and MoveTo() are inverses of each other, so a change to one needs the
 * matching change in the other. A press sets `grab_`, which each later drag subtracts. Pointer
 * moves end in SetValue(), so they snap and notify like calls from code.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace platform {

bool ParseEnum(std::string_view name, ScrollDirection& out) {
  if (name == "LeftToRight") {
    out = ScrollDirection::LeftToRight;
  } else if (name == "BottomToTop") {
    out = ScrollDirection::BottomToTop;
  } else {
    return false;
  }
  return true;
}

void ScrollBar::DeclareFields(FieldList<ScrollBar>& f) {
  DeclareSelectableFields(f);
  f.Add("value", &ScrollBar::value);
  f.Add("size", &ScrollBar::size);
  f.Add("numberOfSteps", &ScrollBar::numberOfSteps);
  f.Add("direction", &ScrollBar::direction);
  f.Add("trackSprite", &ScrollBar::trackSprite);
  f.Add("handleSprite", &ScrollBar::handleSprite);
  f.Add("trackColor", &ScrollBar::trackColor);
  f.Add("handleColor", &ScrollBar::handleColor);
  f.Add("onValueChanged", &ScrollBar::onValueChanged);
}

float ScrollBar::Snapped(float v) const {
  v = Clamp01(v);
  if (numberOfSteps >= 2) {
    // In double precision with ties to the even step, like a reader that rounds the
    // value to the same steps itself: a bar at 0.25 on 11 steps shows 0.2, and a float
    // just below a half (0.35f) stays below it instead of becoming one in float.
    const double intervals = numberOfSteps - 1;
    // With 4 steps there are 3 intervals: 0.4 becomes 1.2, rounds to 1 and gives 0.333. The tie
    // rule relies on the default rounding mode, which nearbyint follows.
    v = static_cast<float>(std::nearbyint(static_cast<double>(v) * intervals) / intervals);
  }
  return v;
}

void ScrollBar::SetValue(float v) {
  if (!std::isfinite(v)) return;
  const float before = value;
  SetValueWithoutNotify(v);
  // Compared after snapping, so movement within one step stays silent: on 11 steps, 0.31 and 0.33
  // both give 0.3.
  if (value != before) onValueChanged.Invoke(value);
}

void ScrollBar::SetValueWithoutNotify(float v) {
  // Infinities are ignored as well, not clamped to an end.
  if (!std::isfinite(v)) return;
  value = Snapped(v);
}

float ScrollBar::HandleFraction() const {
  const float s = std::isfinite(size) ? size : 0.2f;
  return std::clamp(s, 0.0f, 1.0f);
}

RectF ScrollBar::HandleRect(RectF track) const {
  const float v = Clamp01(value);
  if (direction == ScrollDirection::LeftToRight) {
    const float w = track.w * HandleFraction();
    // The handle's near edge moves over what the handle leaves free. A track at x 100, 200 wide,
    // with size 0.2 has a handle of 40 and a travel of 160, so value 0.5 puts the edge at 180.
    return {track.x + v * (track.w - w), track.y, w, track.h};
  }
  const float h = track.h * HandleFraction();
  // View y grows downwards, so the value is inverted: 1 puts the handle at the track's top edge.
  return {track.x, track.y + (1 - v) * (track.h - h), track.w, h};
}

void ScrollBar::OnPointerDown(Vec2 p) {
  const RectF track = FrameOf(Object()).Drawn();
  const RectF handle = HandleRect(track);
  const Vec2 c = handle.Center();
  if (handle.Contains(p)) {
    // Remembers how far from the centre the press landed, so the handle does not jump when the
    // drag begins.
    grab_ = direction == ScrollDirection::LeftToRight ? p.x - c.x : p.y - c.y;
  } else {
    // Cleared before MoveTo(), which would otherwise subtract the offset of an earlier grab.
    grab_ = 0;
    MoveTo(p);
  }
}

void ScrollBar::OnPointerDrag(Vec2 p) {
  MoveTo(p);
}

void ScrollBar::MoveTo(Vec2 p) {
  const RectF track = FrameOf(Object()).Drawn();
  if (direction == ScrollDirection::LeftToRight) {
    const float w = track.w * HandleFraction();
    const float travel = track.w - w;
    // A handle as long as its track has nowhere to go; the value stays and the division by zero is
    // avoided.
    if (travel <= 0) return;
    // On a track at 100, 200 wide, with a handle of 40, a pointer at 200 with no grab offset gives
    // (200 - 120) / 160 = 0.5. Positions beyond the ends are clamped by SetValue().
    SetValue((p.x - grab_ - (track.x + w * 0.5f)) / travel);
  } else {
    const float h = track.h * HandleFraction();
    const float travel = track.h - h;
    if (travel <= 0) return;
    SetValue(((track.y + track.h - h * 0.5f) - (p.y - grab_)) / travel);
  }
}

void ScrollBar::DrawUi(Renderer2D& r, const UiFrame& frame) {
  const RectF track = frame.Drawn();
  const auto faded = [&](Color c) {
    c.a *= frame.alpha;
    return c;
  };
  const auto bar = [&](const std::string& sprite, RectF rect, Color c) {
    if (!sprite.empty()) {
      SpriteStyle style;
      style.tint = c;
      style.fit = SpriteFit::Stretch;
      r.DrawSprite(sprite, rect, style);
    } else {
      // A radius of half the shorter side makes the ends fully round.
      r.FillRoundedRect(rect, std::min(rect.w, rect.h) * 0.5f, c);
    }
  };
  bar(trackSprite, track, faded(trackColor));
  bar(handleSprite, HandleRect(track), faded(MultiplyColor(handleColor, StateColor())));
}

}  // namespace platform

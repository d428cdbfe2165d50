/*
 * Shows and hides an object, either by a plain activity change or by sliding its UiElement's
 * offset. Show() and Hide() both go through SlideReady(), which records the resting offset that
 * OffscreenOffset() then works from. `hiding_` marks a panel that is still active but on its way
 * out, and `slide_` is the one running tween, stopped before another starts.
 */
#include "platform/ui/panel.h"

#include "platform/render/screen.h"
#include "platform/scene_object.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_element.h"

namespace platform {

bool ParseEnum(std::string_view name, PanelSlide& out) {
  if (name == "None") {
    out = PanelSlide::None;
  } else if (name == "Left") {
    out = PanelSlide::Left;
  } else if (name == "Right") {
    out = PanelSlide::Right;
  } else if (name == "Top") {
    out = PanelSlide::Top;
  } else if (name == "Bottom") {
    out = PanelSlide::Bottom;
  } else {
    return false;
  }
  return true;
}

void Panel::DeclareFields(FieldList<Panel>& f) {
  f.Add("slideFrom", &Panel::slideFrom);
  f.Add("slideSeconds", &Panel::slideSeconds);
}

// More than a test: the first successful call records the resting offset. It has to run before a
// slide moves the element, or a position in mid-motion would be taken for the rest.
bool Panel::SlideReady() {
  if (slideFrom == PanelSlide::None) return false;
  UiElement* e = Object().GetComponent<UiElement>();
  if (!e) return false;
  if (!hasRest_) {
    rest_ = e->offset;
    hasRest_ = true;
  }
  return true;
}

Vec2 Panel::OffscreenOffset() const {
  // One whole view in reference pixels takes anything inside the view out of it.
  const float k = UiScale();
  // Dividing view pixels by the UI scale gives reference pixels, the unit of the offset. A view
  // 1920 wide at scale 2 counts as 960, so a rest x of 10 becomes -950 for Left.
  const float w = static_cast<float>(Screen::Width()) / k;
  const float h = static_cast<float>(Screen::Height()) / k;
  switch (slideFrom) {
    case PanelSlide::Left:
      return {rest_.x - w, rest_.y};
    case PanelSlide::Right:
      return {rest_.x + w, rest_.y};
    case PanelSlide::Top:
      // Offsets grow upwards here, so Top adds the height and Bottom subtracts it.
      return {rest_.x, rest_.y + h};
    case PanelSlide::Bottom:
      return {rest_.x, rest_.y - h};
    case PanelSlide::None:
      break;
  }
  return rest_;
}

bool Panel::IsShown() const {
  return Object().ActiveSelf() && !hiding_;
}

void Panel::Show() {
  SceneObject& o = Object();
  if (o.IsDestroyed()) return;
  const bool wasActive = o.ActiveSelf() && o.ActiveInHierarchy();
  if (!SlideReady()) {
    hiding_ = false;
    o.SetActive(true);
    return;
  }
  // Already at rest or sliding in; a second call must not restart the motion.
  if (wasActive && !hiding_) return;
  UiElement* e = o.GetComponent<UiElement>();
  StopRoutine(slide_);
  hiding_ = false;
  // Set before activation, so the panel does not become active at its resting place and then jump.
  // A panel caught sliding out keeps its present offset.
  if (!wasActive) e->offset = OffscreenOffset();
  o.SetActive(true);
  TweenOptions t;
  t.seconds = slideSeconds;
  t.ease = Ease::OutCubic;
  slide_ = TweenOffset(*e, rest_, std::move(t));
  // Under an inactive parent nothing can run: it rests where it will be seen.
  if (!slide_.IsRunning()) e->offset = rest_;
}

void Panel::Hide() {
  SceneObject& o = Object();
  if (o.IsDestroyed()) return;
  const bool active = o.ActiveSelf() && o.ActiveInHierarchy();
  // SlideReady() comes first in the test so that the rest is recorded even for an inactive panel.
  if (!SlideReady() || !active) {
    StopRoutine(slide_);
    hiding_ = false;
    if (hasRest_) {
      if (UiElement* e = o.GetComponent<UiElement>()) e->offset = rest_;
    }
    o.SetActive(false);
    return;
  }
  if (hiding_) return;
  UiElement* e = o.GetComponent<UiElement>();
  StopRoutine(slide_);
  // Set before the tween starts: with `slideSeconds` of 0, `onDone` runs inside TweenOffset and
  // clears the flag, and setting it afterwards would leave it stuck.
  hiding_ = true;
  TweenOptions t;
  t.seconds = slideSeconds;
  t.ease = Ease::InQuad;
  // The tween belongs to the UiElement, which may outlive this component.
  Handle<Panel> self = this;
  t.onDone = [self] {
    if (Panel* p = self.Get()) {
      p->hiding_ = false;
      if (UiElement* el = p->Object().GetComponent<UiElement>()) el->offset = p->rest_;
      p->Object().SetActive(false);
    }
  };
  slide_ = TweenOffset(*e, OffscreenOffset(), std::move(t));
}

void Panel::OnDisable() {
  // Deactivated from outside mid-slide: the tween has ended with the object, so the
  // panel rests where it belongs and reads as hidden.
  StopRoutine(slide_);
  hiding_ = false;
  if (hasRest_) {
    if (UiElement* e = Object().GetComponent<UiElement>()) e->offset = rest_;
  }
}

void Panel::Toggle() {
  if (IsShown()) {
    Hide();
  } else {
    Show();
  }
}

}  // namespace platform

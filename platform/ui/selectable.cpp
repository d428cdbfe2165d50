#include "platform/ui/selectable.h"

#include "platform/log.h"

namespace platform {

void ReadField(const ContentValue& v, UiKey& out, ReadContext& ctx) {
  out = {};
  if (v.IsNull()) return;
  if (!v.IsString())
    ctx.Fail("expected a key name such as \"Escape\" or \"Enter\", got " + v.Dump());
  const std::string name = v.AsString();
  if (name.empty()) return;
  out.key = KeyFromName(name);
  if (!out.key) ctx.Fail("unknown key '" + Excerpt(name) + "'");
}

Selectable::State Selectable::CurrentState() const {
  // The order is the priority: a disabled control never looks pressed or hovered, and a pressed
  // one, which has the pointer over it too, does not show as merely hovered.
  if (!interactable) return State::Disabled;
  if (IsPressed()) return State::Pressed;
  if (IsHovered()) return State::Hovered;
  return State::Normal;
}

Color Selectable::StateColor() const {
  switch (CurrentState()) {
    case State::Normal:
      return normalColor;
    case State::Hovered:
      return highlightedColor;
    case State::Pressed:
      return pressedColor;
    case State::Disabled:
      return disabledColor;
  }
  return normalColor;
}

}  // namespace platform

namespace platform {
namespace {
std::function<void()>& ClickObserver() {
  // Built on first use, so setting an observer does not depend on the order of static
  // initialisation.
  static std::function<void()> observer;
  return observer;
}
}  // namespace

void Selectable::SetClickObserver(std::function<void()> observer) {
  ClickObserver() = std::move(observer);
}

void Selectable::NotifyClick() {
  // A copy: the observer may replace itself (a scene load it causes).
  if (const std::function<void()> observer = ClickObserver()) observer();
}

}  // namespace platform

#pragma once
// Selectable: what every control (Button, Toggle, ScrollBar) has in common. It is the
// control's PointerTarget, so every control shares the one pointer behaviour of
// ui_input.h; it holds the `interactable` flag, an optional key binding, and the tints
// that show its state on the Image of the same object.
//
// State, as shown: Disabled while not interactable; Pressed while it holds the press and
// the pointer is over it; Hovered while the pointer is over it; Normal otherwise.
// A non-interactable control still covers what lies below it (a press on a greyed-out
// button does not reach the panel behind it) but does nothing itself.
//
// Key binding (`"key": "Escape"` or "Enter", or any key name of input.h): pressing the
// key acts as a click on the topmost interactable control bound to it.
//
// The control's area is its object's UI rectangle (ui_element.h).

#include <functional>
#include <optional>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ui/ui_input.h"

namespace platform {

// An optional key, read from a key name ("Escape", "Enter", ...); null means none.
struct UiKey {
  std::optional<Key> key;
  bool operator==(const UiKey&) const = default;
};
void ReadField(const ContentValue& v, UiKey& out, ReadContext& ctx);

class Selectable : public Component, public PointerTarget {
 public:
  enum class State { Normal, Hovered, Pressed, Disabled };

  bool interactable = true;
  UiKey key;
  // Multiplied into the colour of the Image on the same object, by state.
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.92f, 0.92f, 0.92f, 1};
  Color pressedColor{0.74f, 0.74f, 0.74f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.5f};

  State CurrentState() const;
  Color StateColor() const;
  bool IsHovered() const { return UiInput::IsHovered(this); }
  bool IsPressed() const { return UiInput::IsPressed(this); }

  // --- PointerTarget ---
  bool PointerAlive() const override { return IsAlive() && IsActiveAndEnabled(); }
  bool Interactable() const override { return interactable; }

  // Told of every click that a button or toggle acts on, before the control's own
  // receivers run (the game plays its click sound there). One observer for the process;
  // an empty function removes it.
  static void SetClickObserver(std::function<void()> observer);

 protected:
  static void NotifyClick();

  template <class T>
  static void DeclareSelectableFields(FieldList<T>& f) {
    f.template Add<bool>("interactable", &T::interactable);
    f.template Add<UiKey>("key", &T::key);
    f.template Add<Color>("normalColor", &T::normalColor);
    f.template Add<Color>("highlightedColor", &T::highlightedColor);
    f.template Add<Color>("pressedColor", &T::pressedColor);
    f.template Add<Color>("disabledColor", &T::disabledColor);
  }
};

// Two colours multiplied channel by channel (a tint applied to a colour).
inline Color MultiplyColor(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace platform

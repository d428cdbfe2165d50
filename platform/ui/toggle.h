#pragma once
// Toggle: an on/off control. A click (pointer or bound key) flips it.
//
// SetIsOn(v) changes the state and, only when it really changes, notifies the
// value-changed receivers with the new state; SetIsOnWithoutNotify(v) changes it
// silently (for code that shows a stored value without acting on it).
// `graphic` (optional) is the tick object: it is kept active exactly while the toggle is
// on, from the moment the toggle is created. `onSprite` / `offSprite` (optional, e.g.
// "art/toggle_on.svg") are shown by the UiImage on the toggle's own object by state.

#include <functional>
#include <string>

#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Toggle : public Selectable {
 public:
  bool isOn = false;
  Handle<SceneObject> graphic;
  std::string onSprite;
  std::string offSprite;
  UiEvent<bool> onValueChanged;

  static void DeclareFields(FieldList<Toggle>& f);

  bool IsOn() const { return isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnCreate() override { ShowGraphic(); }
  void OnPointerClick() override {
    NotifyClick();
    SetIsOn(!isOn);
  }

 private:
  void ShowGraphic();
};

}  // namespace platform

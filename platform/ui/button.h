#pragma once
// Button: a control that calls its click receivers when clicked (the shared pointer
// behaviour of ui_input.h, or its bound key). A button draws nothing itself: an Image on
// the same object is its face, tinted by the button's state, and a Text child its label.
//
// Receivers: calls bound in the content file ("onClick": [...], see ui_event.h) and
// listeners added by code. RemoveAllListeners() drops only the code listeners, so a
// scene's design survives code that rewires a button.

#include <functional>

#include "platform/content.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  static void DeclareFields(FieldList<Button>& f);

  void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }
  // Acts as a click by the player: nothing happens unless the button is interactable
  // and active.
  void Click();

  void OnPointerClick() override {
    NotifyClick();
    onClick.Invoke();
  }
};

}  // namespace platform

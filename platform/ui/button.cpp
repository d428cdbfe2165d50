/*
 * Publishes the button's content fields and sends clicks made by code through OnPointerClick, as
 * pointer clicks go.
 */
#include "platform/ui/button.h"

namespace platform {

void Button::DeclareFields(FieldList<Button>& f) {
  DeclareSelectableFields(f);
  f.Add("onClick", &Button::onClick);
}

void Button::Click() {
  if (PointerAlive() && interactable) OnPointerClick();
}

}  // namespace platform

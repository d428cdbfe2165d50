/*
 * Changes the on/off state and mirrors it in the tick object and the sprite.
 */
#include "platform/ui/toggle.h"

#include "platform/scene_object.h"
#include "platform/ui/ui_image.h"

namespace platform {

void Toggle::DeclareFields(FieldList<Toggle>& f) {
  DeclareSelectableFields(f);
  f.Add("isOn", &Toggle::isOn);
  f.Add("graphic", &Toggle::graphic);
  f.Add("onSprite", &Toggle::onSprite);
  f.Add("offSprite", &Toggle::offSprite);
  f.Add("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // The look is updated before the receivers run, so they find the toggle already showing its new
  // state.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (SceneObject* g = graphic.Get()) g->SetActive(isOn);
  const std::string& sprite = isOn ? onSprite : offSprite;
  // An empty name for the current state leaves the image's present sprite alone.
  if (!sprite.empty()) {
    if (UiImage* image = Object().GetComponent<UiImage>()) image->sprite = sprite;
  }
}

}  // namespace platform

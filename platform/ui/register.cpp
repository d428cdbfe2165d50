/*
 * Enters the UI component types and the operations for control events into their registries, under
 * the names content files use. The strings are the link to content, so renaming a class or method
 * does not call for changing them.
 */
#include "platform/ui/register.h"

#include "platform/content.h"
#include "platform/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace platform {

void RegisterUiComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Register<Canvas>("Canvas");
  registry.Register<UiElement>("UiElement");
  registry.Register<UiImage>("UiImage");
  registry.Register<UiText>("UiText");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<ScrollBar>("ScrollBar");
  registry.Register<Panel>("Panel");
  registry.Register<Animator>("Animator");

  // The template argument is the type the operation is called on.
  RegisterUiOperation<SceneObject>("SceneObject.SetActive", &SceneObject::SetActive);
  RegisterUiOperation<Button>("Button.Click", &Button::Click);
  // The notifying setters are bound here, not the silent ones, so a change made through a content
  // binding reaches the control's own receivers too.
  RegisterUiOperation<Toggle>("Toggle.SetIsOn", &Toggle::SetIsOn);
  RegisterUiOperation<ScrollBar>("ScrollBar.SetValue", &ScrollBar::SetValue);
  RegisterUiOperation<Panel>("Panel.Show", &Panel::Show);
  RegisterUiOperation<Panel>("Panel.Hide", &Panel::Hide);
  RegisterUiOperation<Panel>("Panel.Toggle", &Panel::Toggle);
}

}  // namespace platform

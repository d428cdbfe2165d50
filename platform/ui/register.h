#pragma once
// Makes the UI components and the Animator known to content files, with their fields:
// "Canvas", "UiElement", "UiImage", "UiText", "Button", "Toggle", "ScrollBar", "Panel",
// "Animator"; and the operations that content files may bind to control events:
//   "SceneObject.SetActive" (bool), "Button.Click", "Toggle.SetIsOn" (bool),
//   "ScrollBar.SetValue" (float), "Panel.Show", "Panel.Hide", "Panel.Toggle".
// Safe to call any number of times.

namespace platform {

void RegisterUiComponents();

}  // namespace platform

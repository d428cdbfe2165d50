#include "meta/menu_control.h"

#include "core/radio.h"
#include "platform/render/system.h"
#include "platform/ui/animator.h"

void MenuControl::DeclareFields(platform::FieldList<MenuControl>& f) {
  f.Add("Panel", &MenuControl::Panel);
  f.Add("lowMoneyPanel", &MenuControl::lowMoneyPanel);
  f.Add("quitButton", &MenuControl::quitButton);
}

void MenuControl::OnEnable() {
  if (quitButton && !platform::QuitSupported()) quitButton->SetActive(false);
  Radio::Radio::OnOpenNeedMoneyPopup.Add(this, &MenuControl::OnOpenNeedMoneyPopup);
}

void MenuControl::OnDisable() {
  Radio::Radio::OnOpenNeedMoneyPopup.Remove(this, &MenuControl::OnOpenNeedMoneyPopup);
}

void MenuControl::CloseApp() {
  platform::RequestQuit();
}

void MenuControl::OnOpenNeedMoneyPopup() {
  if (lowMoneyPanel) lowMoneyPanel->SetActive(true);
}

// Takes the current state from the Animator and keeps no copy, so a parameter changed elsewhere
// still flips correctly.
void MenuControl::Flip(std::string_view parameter) {
  if (!Panel) return;
  if (auto* anim = Panel->GetComponent<platform::Animator>())
    anim->SetBool(parameter, !anim->GetBool(parameter));
}

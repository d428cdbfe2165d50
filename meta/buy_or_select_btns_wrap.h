#pragma once
// BuyOrSelectBtnsWrap: the controls one shop slider shares among its cards: the buy
// button with its price text, the select button, the "selected" marker and the item's
// name label. Every field is set in the scene. The card shown last decides what they
// show and what the buttons do.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

class BuyOrSelectBtnsWrap : public platform::Component {
 public:
  platform::Handle<platform::Button> btnBuy;
  // Written only in the buy state; the card never hides it, so it belongs on the buy
  // button, where it goes away with it.
  platform::Handle<platform::UiText> priceText;
  platform::Handle<platform::Button> btnSelect;
  platform::Handle<platform::SceneObject> selectedText;
  platform::Handle<platform::UiText> visibleLabel;

  static void DeclareFields(platform::FieldList<BuyOrSelectBtnsWrap>& f) {
    f.Add("btnBuy", &BuyOrSelectBtnsWrap::btnBuy);
    f.Add("priceText", &BuyOrSelectBtnsWrap::priceText);
    f.Add("btnSelect", &BuyOrSelectBtnsWrap::btnSelect);
    f.Add("selectedText", &BuyOrSelectBtnsWrap::selectedText);
    f.Add("visibleLabel", &BuyOrSelectBtnsWrap::visibleLabel);
  }
};

#pragma once
// SliderController: steps through the shop cards of one kind, one card shown at a time,
// with next and previous buttons that wrap around at both ends. Every card shares the
// slider's one control set (btnsWrap).
//
// At start it switches every card off, hands each the control set and opens on the card
// of the item in use (the last one that says so). From then on exactly one card is
// active and activeIndex is a valid index.
//
// `positionText` (optional) shows where the card stands in the row, "3 / 7".
//
// A slider whose cards do not include the item in use opens on its first card; one
// without cards shows nothing and its buttons do nothing. An object in the list without
// a card is a scene fault: it is logged and left out.
#include <cstdint>
#include <vector>

#include "meta/buy_or_select_btns_wrap.h"
#include "meta/i_slider_item.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_text.h"

class SliderController : public platform::Component {
 public:
  std::vector<platform::Handle<platform::SceneObject>> sliderItems;
  platform::Handle<BuyOrSelectBtnsWrap> btnsWrap;
  platform::Handle<platform::UiText> positionText;
  // The cards' interfaces, in the order of sliderItems; filled at start.
  std::vector<platform::Handle<ISliderItem>> iSliderItems;
  int32_t activeIndex = -1;

  static void DeclareFields(platform::FieldList<SliderController>& f);

  void Start() override;
  void ShowNext();
  void ShowPrevious();

 private:
  void ShowSliderItem(platform::SceneObject* item);
  void ShowPosition();
};

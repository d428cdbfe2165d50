#pragma once
// ISliderItem: what a shop slider asks of every card it can show. The slider shows one
// card at a time and hands all its cards the one shared control set (BtnsWrap); the card
// that is shown last owns those controls.
#include "platform/handle.h"

class BuyOrSelectBtnsWrap;

class ISliderItem {
 public:
  virtual ~ISliderItem() = default;
  // The card becomes the shown one. The slider shows one card at a time and places
  // nothing, so the offset is always 0.
  virtual void ShowOnPosition(int mainPositionOffset) = 0;
  // Whether the card's item is the one in use.
  virtual bool IsActive() = 0;
  // The control set the card must use from now on (write-only).
  virtual void SetBtnsWrap(platform::Handle<BuyOrSelectBtnsWrap> btnsWrap) = 0;
  // Brings the shared controls into the card's state (buy, select or selected).
  virtual void PrepareInfo() = 0;
};

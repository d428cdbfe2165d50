#pragma once
// The shop's cards: BuyOrSelectPlayeImage sells one character, BuyOrSelectLvlImage one
// level theme. A card knows its item and its price; when its slider shows it, it takes
// over the slider's shared controls and shows one of three states:
//   buy       the item is not bought: the buy button with the price;
//   select    bought, not in use: the select button;
//   selected  bought and in use: the "selected" marker.
// Every state shows the item's name label: the design's name where it gives one, else the
// card's own `label` from the scene.
//
// Buying: with fewer coins than the price it only raises OnOpenNeedMoneyPopup; otherwise
// it pays, marks the item bought, selects it and shows the selected state. A balance
// equal to the price is enough. Selecting stores the item as the one in use (a theme
// also announces OnSelectedNewSceneType). Both run to the end inside the button's call.
//
// Only the card shown last is wired to the buttons: PrepareInfo drops the listeners
// that code added to them (never the calls bound in the scene) and adds its own.
#include <cstdint>
#include <string>

#include "core/game_types.h"
#include "meta/buy_or_select_btns_wrap.h"
#include "meta/i_slider_item.h"
#include "meta/shop_price.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

// What the two cards share; the item's catalogue comes from the derived class.
class BuyOrSelectCard : public platform::Component, public ISliderItem {
 public:
  // Coins; set in the scene, overwritten by the catalogue (AdResult) at creation.
  ShopPrice price;
  // The name shown where the design gives the item none.
  std::string label;

  void ShowOnPosition(int mainPositionOffset) override;
  void SetBtnsWrap(platform::Handle<BuyOrSelectBtnsWrap> btnsWrap) override { BtnsWrap = btnsWrap; }
  void PrepareInfo() override;
  void SelectOtherPlayerImage();

  // Set by the slider.
  platform::Handle<BuyOrSelectBtnsWrap> BtnsWrap;

 protected:
  // The buy both cards share; the derived classes name it.
  void Buy();

  virtual bool IsOpened() const = 0;
  virtual void Open() const = 0;
  virtual void Select() const = 0;
  virtual std::string ItemName() const = 0;
  virtual std::string Label() const = 0;
};

class BuyOrSelectPlayeImage : public BuyOrSelectCard {
 public:
  PlayerTypeId typeId = PlayerTypeId::Default;

  static void DeclareFields(platform::FieldList<BuyOrSelectPlayeImage>& f);

  bool IsActive() override;
  void BuyNewPlayerImage() { Buy(); }
  // "Helen", "Whitney", "Nova"; "" for every other character.
  static std::string GetCurrentLabel(PlayerTypeId typeId);

 protected:
  bool IsOpened() const override;
  void Open() const override;
  void Select() const override;
  std::string ItemName() const override;
  std::string Label() const override;
};

class BuyOrSelectLvlImage : public BuyOrSelectCard {
 public:
  SceneName typeId = SceneName::Game;

  static void DeclareFields(platform::FieldList<BuyOrSelectLvlImage>& f);

  bool IsActive() override;
  void BuyNewLvlImage() { Buy(); }
  // "Underworld", "Halloween", "Hospital"; "" for every other value.
  static std::string GetCurrentLabel(SceneName typeId);

 protected:
  bool IsOpened() const override;
  void Open() const override;
  void Select() const override;
  std::string ItemName() const override;
  std::string Label() const override;
};

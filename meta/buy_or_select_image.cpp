#include "meta/buy_or_select_image.h"

#include "boosters/bank.h"
#include "core/radio.h"
#include "meta/shop_managers.h"
#include "platform/log.h"
#include "platform/store/store.h"

namespace {
// Lets a slider leave a button unset: an empty handle is skipped.
void SetActive(platform::Handle<platform::Button> b, bool active) {
  if (b) b->Object().SetActive(active);
}
}  // namespace

void BuyOrSelectCard::ShowOnPosition(int) {
  PrepareInfo();
}

void BuyOrSelectCard::PrepareInfo() {
  if (!BtnsWrap) return;
  BuyOrSelectBtnsWrap& w = *BtnsWrap;
  // All three state controls are hidden first, so the branch below only has to turn on the one
  // that applies, whatever the previous card left showing.
  SetActive(w.btnSelect, false);
  if (w.selectedText) w.selectedText->SetActive(false);
  SetActive(w.btnBuy, false);

  // The buttons outlive any one card's turn: they call back through a handle, so a card
  // destroyed since is skipped.
  const platform::Handle<BuyOrSelectCard> self(this);
  if (w.btnSelect) {
    // PrepareInfo runs again after each purchase and selection; without the removal the listeners
    // would pile up and one press would act several times.
    w.btnSelect->RemoveAllListeners();
    w.btnSelect->AddListener([self] {
      if (self) self->SelectOtherPlayerImage();
    });
  }
  if (w.btnBuy) {
    w.btnBuy->RemoveAllListeners();
    w.btnBuy->AddListener([self] {
      if (self) self->Buy();
    });
  }

  if (IsOpened()) {
    if (IsActive()) {
      if (w.selectedText) w.selectedText->SetActive(true);
    } else {
      SetActive(w.btnSelect, true);
    }
  } else {
    SetActive(w.btnBuy, true);
    if (w.priceText) w.priceText->SetText(std::to_string(price.value));
  }
  // Set even when the label is empty, so the previous card's name does not linger.
  if (w.visibleLabel) w.visibleLabel->SetText(Label());
}

void BuyOrSelectCard::Buy() {
  if (Bank::GetCurrency(Currency::Silver) < price) {
    Radio::Radio::OpenNeedMoneyPopup();
    return;
  }
  {
    // The price, the item and its selection are one change of the store: a crash keeps
    // all of them or none, never the coins paid without the item.
    platform::Store::Batch purchase;
    Bank::Pay(Currency::Silver, price);
    Open();
    Select();
  }
  PrepareInfo();
}

void BuyOrSelectCard::SelectOtherPlayerImage() {
  platform::Log::Debug("Select " + ItemName());
  Select();
  PrepareInfo();
}

// --- characters -------------------------------------------------------------------------

void BuyOrSelectPlayeImage::DeclareFields(platform::FieldList<BuyOrSelectPlayeImage>& f) {
  f.Add("typeId", &BuyOrSelectPlayeImage::typeId);
  f.Add<ShopPrice>("price", &BuyOrSelectPlayeImage::price);
  f.Add<std::string>("label", &BuyOrSelectPlayeImage::label);
}

bool BuyOrSelectPlayeImage::IsActive() {
  return ShopPlayerManager::GetActivePlayerTypeId() == typeId;
}

std::string BuyOrSelectPlayeImage::GetCurrentLabel(PlayerTypeId typeId) {
  switch (typeId) {
    case PlayerTypeId::GrandmaDamn:
      return "Helen";
    case PlayerTypeId::GrannyHalloween:
      return "Whitney";
    case PlayerTypeId::GrannyNurse:
      return "Nova";
    default:
      return "";
  }
}

std::string BuyOrSelectPlayeImage::Label() const {
  const std::string named = GetCurrentLabel(typeId);
  return named.empty() ? label : named;
}

bool BuyOrSelectPlayeImage::IsOpened() const {
  return ShopPlayerManager::IsOpened(typeId);
}
void BuyOrSelectPlayeImage::Open() const {
  ShopPlayerManager::OpenNewImage(typeId);
}
void BuyOrSelectPlayeImage::Select() const {
  ShopPlayerManager::SelectNewActivePlayerTypeId(typeId);
}
std::string BuyOrSelectPlayeImage::ItemName() const {
  const std::string_view n = NameOf(typeId);
  // A value without a name is written as its number, so the log line still identifies the item.
  return n.empty() ? std::to_string(static_cast<int32_t>(typeId)) : std::string(n);
}

// --- themes -----------------------------------------------------------------------------

void BuyOrSelectLvlImage::DeclareFields(platform::FieldList<BuyOrSelectLvlImage>& f) {
  f.Add("typeId", &BuyOrSelectLvlImage::typeId);
  f.Add<ShopPrice>("price", &BuyOrSelectLvlImage::price);
  f.Add<std::string>("label", &BuyOrSelectLvlImage::label);
}

bool BuyOrSelectLvlImage::IsActive() {
  // Compares with the shop's choice and not with GameScenesManager::GetChoosedScene, so a theme
  // set for this launch alone does not mark its card as selected.
  return ShopLvlManager::GetActiveLvlTypeId() == typeId;
}

std::string BuyOrSelectLvlImage::GetCurrentLabel(SceneName typeId) {
  switch (typeId) {
    case SceneName::Hell:
      return "Underworld";
    case SceneName::Halloween:
      return "Halloween";
    case SceneName::Hospital:
      return "Hospital";
    default:
      return "";
  }
}

std::string BuyOrSelectLvlImage::Label() const {
  const std::string named = GetCurrentLabel(typeId);
  return named.empty() ? label : named;
}

bool BuyOrSelectLvlImage::IsOpened() const {
  return ShopLvlManager::IsOpened(typeId);
}
void BuyOrSelectLvlImage::Open() const {
  ShopLvlManager::OpenNewImage(typeId);
}
void BuyOrSelectLvlImage::Select() const {
  ShopLvlManager::SelectNewActiveSceneName(typeId);
}
std::string BuyOrSelectLvlImage::ItemName() const {
  const std::string_view n = NameOf(typeId);
  return n.empty() ? std::to_string(static_cast<int32_t>(typeId)) : std::string(n);
}

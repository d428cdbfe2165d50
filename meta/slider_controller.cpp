#include "meta/slider_controller.h"

#include <string>

#include "platform/log.h"

void SliderController::DeclareFields(platform::FieldList<SliderController>& f) {
  f.Add("sliderItems", &SliderController::sliderItems);
  f.Add("btnsWrap", &SliderController::btnsWrap);
  f.Add("positionText", &SliderController::positionText);
}

void SliderController::Start() {
  // Cards that are gone or carry no card component are dropped here, so both lists
  // keep the same order and every index names a card.
  std::vector<platform::Handle<platform::SceneObject>> items;
  iSliderItems.clear();
  activeIndex = -1;
  for (const auto& h : sliderItems) {
    if (!h) continue;
    h->SetActive(false);
    ISliderItem* card = h->GetComponent<ISliderItem>();
    if (!card) {
      platform::Log::Error("shop slider '" + platform::Excerpt(Object().Path()) + "': '" +
                           platform::Excerpt(h->Path()) + "' carries no card; left out");
      continue;
    }
    items.push_back(h);
    iSliderItems.emplace_back(card);
    card->SetBtnsWrap(btnsWrap);
    if (card->IsActive()) activeIndex = static_cast<int32_t>(items.size()) - 1;
  }
  sliderItems = std::move(items);
  if (sliderItems.empty()) return;
  if (activeIndex < 0) activeIndex = 0;
  sliderItems[activeIndex]->SetActive(true);
  if (ISliderItem* card = iSliderItems[activeIndex].Get()) card->PrepareInfo();
  ShowPosition();
}

void SliderController::ShowNext() {
  // activeIndex is -1 until Start has run, so an earlier press does nothing.
  if (sliderItems.empty() || activeIndex < 0) return;
  if (sliderItems[activeIndex]) sliderItems[activeIndex]->SetActive(false);
  // With three cards, index 2 wraps to 0.
  activeIndex = activeIndex + 1 == static_cast<int32_t>(sliderItems.size()) ? 0 : activeIndex + 1;
  ShowSliderItem(sliderItems[activeIndex].Get());
}

void SliderController::ShowPrevious() {
  if (sliderItems.empty() || activeIndex < 0) return;
  if (sliderItems[activeIndex]) sliderItems[activeIndex]->SetActive(false);
  activeIndex = activeIndex == 0 ? static_cast<int32_t>(sliderItems.size()) - 1 : activeIndex - 1;
  ShowSliderItem(sliderItems[activeIndex].Get());
}

void SliderController::ShowPosition() {
  if (positionText && activeIndex >= 0)
    positionText->SetText(std::to_string(activeIndex + 1) + " / " + std::to_string(sliderItems.size()));
}

void SliderController::ShowSliderItem(platform::SceneObject* item) {
  ShowPosition();
  if (ISliderItem* card = iSliderItems[activeIndex].Get()) {
    card->ShowOnPosition(0);
    card->PrepareInfo();
  }
  if (item) item->SetActive(true);
}

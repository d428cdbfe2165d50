#include "ads/bonus_reveal.h"

#include <algorithm>

#include "meta/sound_effects.h"
#include "platform/engine.h"
#include "platform/ui/ui_element.h"

namespace {
constexpr int kPrizes = 3;
// The spin's picture squashes at each flip and grows back, as if rolled into view.
constexpr float kFlipSquash = 0.6f;
// The landed prize pops this much larger, then settles.
constexpr float kPopScale = 1.3f;
// The "no prize" picture is drawn this faint: there, but clearly not a win.
constexpr float kNoPrizeAlpha = 0.45f;
// The prizes not won fade to this once the draw has landed.
constexpr float kLostSlotAlpha = 0.3f;

int PrizeOf(BonusKind kind) {
  switch (kind) {
    case BonusKind::MoneyPercent:
      return 0;
    case BonusKind::MoneyFixed:
      return 1;
    default:
      return 2;
  }
}
}  // namespace

void BonusReveal::DeclareFields(platform::FieldList<BonusReveal>& f) {
  f.Add("prizeImage", &BonusReveal::prizeImage);
  f.Add("prizeLabel", &BonusReveal::prizeLabel);
  f.Add("burst", &BonusReveal::burst);
  f.Add("result", &BonusReveal::result);
  f.Add("slots", &BonusReveal::slots);
  f.Add("marker", &BonusReveal::marker);
  f.Add("prizeSprites", &BonusReveal::prizeSprites);
  f.Add("prizeLabels", &BonusReveal::prizeLabels);
  f.Add("noPrizeSprite", &BonusReveal::noPrizeSprite);
  f.Add("noPrizeLabel", &BonusReveal::noPrizeLabel);
  f.Add("flips", &BonusReveal::flips);
  f.Add("firstFlipSeconds", &BonusReveal::firstFlipSeconds);
  f.Add("lastFlipSeconds", &BonusReveal::lastFlipSeconds);
  f.Add("popSeconds", &BonusReveal::popSeconds);
}

float BonusReveal::FlipLength(int flip) const {
  const int steps = std::max(1, flips - 2);
  const float t = std::clamp(static_cast<float>(flip) / static_cast<float>(steps), 0.0f, 1.0f);
  return firstFlipSeconds + (lastFlipSeconds - firstFlipSeconds) * t;
}

// Eleven pictures need ten steps: 1.8 seconds with the default lengths, 2.1 with the pop.
float BonusReveal::SpinSeconds() const {
  float s = popSeconds;
  for (int i = 0; i + 1 < flips; ++i) s += FlipLength(i);
  return s;
}

void BonusReveal::ShowPrize(int prize) {
  shown_ = prize;
  const auto i = static_cast<size_t>(prize);
  if (prizeImage && i < prizeSprites.size()) prizeImage->sprite = prizeSprites[i];
  if (prizeLabel && i < prizeLabels.size()) prizeLabel->SetText(prizeLabels[i]);
  MarkSlot(prize, false);
}

void BonusReveal::MarkSlot(int prize, bool landed) {
  const auto i = static_cast<size_t>(prize);
  if (marker && i < slots.size() && slots[i]) {
    auto* at = slots[i]->Object().GetComponent<platform::UiElement>();
    auto* m = marker->GetComponent<platform::UiElement>();
    if (at && m) m->offset = at->offset;
  }
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k]) slots[k]->color.a = landed && k != i ? kLostSlotAlpha : 1.0f;
}

void BonusReveal::Show(BonusKind kind, int32_t) {
  kind_ = kind;
  flip_ = 0;
  inFlip_ = 0;
  sinceLanding_ = 0;
  if (burst) burst->SetActive(false);
  if (kind == BonusKind::None) {
    spinning_ = false;
    done_ = true;
    if (prizeImage) {
      prizeImage->Object().SetActive(!noPrizeSprite.empty());
      prizeImage->sprite = noPrizeSprite;
      prizeImage->color.a = kNoPrizeAlpha;
    }
    if (prizeLabel) prizeLabel->SetText(noPrizeLabel);
    if (marker) marker->SetActive(false);
    for (auto& slot : slots)
      if (slot) slot->color.a = kNoPrizeAlpha;
    if (result) result->SetActive(true);
    return;
  }
  winner_ = PrizeOf(kind);
  spinning_ = true;
  done_ = false;
  if (result) result->SetActive(false);
  if (flips <= 1) {
    Land();
    return;
  }
  // Start where counting on through the flips comes to rest on the winner.
  ShowPrize(((winner_ - (flips - 1)) % kPrizes + kPrizes) % kPrizes);
  SoundEffects::Play(SoundEffects::kBonusTick);
}

void BonusReveal::Land() {
  spinning_ = false;
  ShowPrize(winner_);
  MarkSlot(winner_, true);
  if (burst) burst->SetActive(true);
  SoundEffects::Play(SoundEffects::kBonusWin);
}

void BonusReveal::Settle() {
  done_ = true;
  if (prizeImage) prizeImage->Object().SetLocalScale({1.0f, 1.0f, 1.0f});
  if (result) result->SetActive(true);
}

bool BonusReveal::Finish() {
  if (done_ || kind_ == BonusKind::None) return false;
  if (spinning_) Land();
  Settle();
  return true;
}

void BonusReveal::Update() {
  if (done_ || kind_ == BonusKind::None || !prizeImage) return;
  const float dt = GetEngine().GetTime().unscaledDeltaTime;
  platform::SceneObject& picture = prizeImage->Object();
  if (spinning_) {
    inFlip_ += dt;
    while (spinning_ && inFlip_ >= FlipLength(flip_)) {
      inFlip_ -= FlipLength(flip_);
      ++flip_;
      if (flip_ >= flips - 1) {
        Land();
      } else {
        ShowPrize((shown_ + 1) % kPrizes);
        SoundEffects::Play(SoundEffects::kBonusTick);
      }
    }
    if (spinning_) {
      const float grow = std::min(1.0f, inFlip_ / (0.5f * FlipLength(flip_)));
      picture.SetLocalScale({1.0f, kFlipSquash + (1.0f - kFlipSquash) * grow, 1.0f});
      return;
    }
  }
  sinceLanding_ += dt;
  const float t = popSeconds > 0 ? std::min(1.0f, sinceLanding_ / popSeconds) : 1.0f;
  const float s = kPopScale + (1.0f - kPopScale) * t;
  picture.SetLocalScale({s, s, 1.0f});
  if (t >= 1.0f) Settle();
}

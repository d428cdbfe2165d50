#pragma once
// BonusReveal: shows the bonus screen's draw to the player. A marker runs along the row
// of the three possible prizes (`slots`) while the prize window flips with it, slowing
// down like a wheel coming to rest; it lands on the one won with a pop and a burst of
// light, the other two fade, and only then the text of what was won shows. Without a
// prize (no advertising support) it shows a faded "no prize" picture and the text at
// once.
//
// Finish() (the screen's first tap during the reveal) lands it at once: the winner,
// the burst and the text, so that the player sees the prize before a second tap plays.
//
// It only presents: the draw and the grant are done before it starts (PreGameBonuses).
// It runs on unscaled time, so it plays the same whatever the time scale.
#include <string>
#include <vector>

#include "ads/pre_game_bonuses.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class BonusReveal : public platform::Component {
 public:
  // --- designer fields ---
  // The prize window: its picture and caption, swapped at every step of the spin.
  platform::Handle<platform::UiImage> prizeImage;
  platform::Handle<platform::UiText> prizeLabel;
  // Shown behind the prize once it has landed.
  platform::Handle<platform::SceneObject> burst;
  // Hidden while the prize window spins (the text of what was won).
  platform::Handle<platform::SceneObject> result;
  // Optional: the row of the three prizes (in the order of prizeSprites) and the marker
  // that runs along it (placed at the slot's offset, in the slots' parent).
  std::vector<platform::Handle<platform::UiImage>> slots;
  platform::Handle<platform::SceneObject> marker;
  // Picture and caption of each prize, in the order coin percentage, fixed coins,
  // score percentage.
  std::vector<std::string> prizeSprites;
  std::vector<std::string> prizeLabels;
  // Shown, faded, when there is no prize (no advertising support); empty hides the window.
  std::string noPrizeSprite;
  std::string noPrizeLabel;
  // Flips of the spin, and the first and the last flip's length in seconds: the flips
  // lengthen evenly from one to the other, so the eye can follow the last ones.
  int flips = 11;
  float firstFlipSeconds = 0.06f;
  float lastFlipSeconds = 0.3f;
  // How long the landed prize takes to settle from its pop.
  float popSeconds = 0.3f;

  static void DeclareFields(platform::FieldList<BonusReveal>& f);

  // Starts the reveal of `kind` (None: the text at once).
  void Show(BonusKind kind, int32_t amount);
  void Update() override;
  // Lands the spin at once and shows the result (nothing when already done). Returns
  // whether there was a reveal to finish.
  bool Finish();
  // For a button: Finish().
  void FinishReveal() { Finish(); }

  bool Spinning() const { return spinning_; }
  bool Done() const { return done_; }
  // Seconds the whole spin lasts, landing pop included.
  float SpinSeconds() const;
  // The prize shown now (0, 1, 2 as in prizeSprites), -1 before Show.
  int ShownPrize() const { return shown_; }

 private:
  void ShowPrize(int prize);
  float FlipLength(int flip) const;
  void Land();
  void Settle();
  void MarkSlot(int prize, bool landed);

  BonusKind kind_ = BonusKind::None;
  bool spinning_ = false;
  bool done_ = false;
  int flip_ = 0;      // flips made so far
  float inFlip_ = 0;  // seconds into the current flip
  float sinceLanding_ = 0;
  int shown_ = -1;
  int winner_ = 0;
};

#pragma once
// Pop-ups over the climb: a "+1" rising from each coin taken, a short banner at every
// `milestoneStep` of the score, "New best!" the moment the run's score passes the best
// stored when the run began, and a line across the climb at that best height with its
// value.
//
// They answer the play (play_events.h's contract) and decide nothing. They age in game
// time, so they stand still in a paused run. Drawn as an overlay below the interface's
// canvases (the read-outs and menus cover them); a banner moves off a danger (danger_view.h)
// to its second place, and is left out while both its places are covered.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/render/renderer2d.h"

class PopUps : public platform::Component, public platform::OverlayDrawer {
 public:
  int milestoneStep = 100;
  float popUpSeconds = 0.8f;
  // World units per second a "+1" rises.
  float popUpRise = 1.2f;
  float bannerSeconds = 1.6f;
  std::string coinText = "+1";
  std::string newBestText = "New best!";
  std::string bestLineText = "BEST";
  platform::Color textColour{1.0f, 0.86f, 0.25f, 1.0f};
  platform::Color outlineColour{0.227f, 0.165f, 0.29f, 1.0f};
  platform::Color bestLineColour{1.0f, 0.86f, 0.25f, 0.85f};
  int overlayOrder = -5;

  static void DeclareFields(platform::FieldList<PopUps>& f);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnCoinTaken(platform::Vec2 at);

  void DrawOverlay(platform::Renderer2D& r) override;
  int OverlayOrder() const override { return overlayOrder; }

  // What shows now (tests): the banner's text ("" when none), the pop-ups alive, and the
  // world height of the best line (none: the stored best was 0).
  const std::string& Banner() const { return banner_; }
  size_t PopUpsAlive() const;
  bool HasBestLine() const { return bestAtStart_ > 0; }
  float BestLineY() const;

 private:
  void ShowBanner(std::string text);
  void DrawOutlined(platform::Renderer2D& r, const std::string& text, platform::RectF box,
                    float sizePx, platform::Color colour);

  struct PopUp {
    platform::Vec2 at;
    float age = -1;  // below 0: a free slot
  };
  std::array<PopUp, 16> popUps_{};
  size_t nextPopUp_ = 0;
  std::string banner_;
  float bannerAge_ = 0;
  int32_t bestAtStart_ = 0;
  int32_t nextMilestone_ = 0;
  bool newBestShown_ = false;
  bool subscribed_ = false;
  bool drawing_ = false;
  std::vector<platform::RectF> dangers_;
};

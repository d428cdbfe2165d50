#pragma once
// GhostRunner: the ghost in the game scene. It records the path of every run and shows,
// beside the granny, a translucent granny climbing the path of the best run kept for this
// climb, with its score above her head ("Best 412").
//
// Which ghost: in an ordinary climb the best run kept for the theme played; in a daily
// climb that day's best; in a challenge climb the track given (Ghost::SetChallengeTrack).
// None while there is none, or while the "Ghost" setting is off (read every frame, so the
// settings page over a paused run turns it off at once).
//
// Recording: the recorder (GhostRecorder, process-wide, so a rescued run goes on with the
// same track) samples the granny's root in the run's own clock (game time of play); heights
// are kept as the score counts them, the world height plus the score carried over a
// rescue, so a rescued run's second life continues its track upwards. A run's track is
// kept on the shelf (GhostShelf::Current()) when it beats the kept one's score: at each
// death (a rescue that follows may keep it again, higher), and when the run is given up
// alive (the scene left from the pause menu, the launch ending). A challenge climb's runs
// are not kept.
//
// Drawing: the look is the child of this object named after the track's granny (its
// SpriteRenderer, no collider, no body), moved here in the late update to the track's
// place at the run's clock, facing the way the track goes. At the track's end (where that
// run died) it stops and fades over `fadeSeconds`. The label is drawn as an overlay, fainter
// while the ghost is over the granny in play; while she is above the view (ahead, after a
// spring) it waits at the view's top under the read-outs, marked with an arrow. It never
// covers a danger or its warning sign (feedback/danger_view.h): it moves below, or waits.
//
// It answers the run and decides nothing: no physics, no random draws, no stored setting
// written, so a seeded run is the same with the ghost on, off or absent.
#include <optional>
#include <string>
#include <vector>

#include "ghost/ghost_recorder.h"
#include "ghost/ghost_track.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render/renderer2d.h"
#include "platform/render/sprite_renderer.h"

class PlayerControll;

class GhostRunner : public platform::Component, public platform::OverlayDrawer {
 public:
  // --- designer fields (assets/templates/ghost/ghost.json says why) ---
  float sampleInterval = 0.1f;
  // The look's strength: its art's alpha is multiplied by this.
  float alpha = 0.4f;
  float fadeSeconds = 1.2f;
  std::string bestText = "Best";
  std::string dailyText = "Today";
  std::string challengeText = "Friend";
  // Before the label while she is above the view, the label then under the read-outs.
  std::string aboveMark = "\u25B2";
  // The label: reference pixels (540 x 960 layout) above the look's centre, and its size.
  float labelRise = 72;
  float labelSize = 22;
  // The label's strength while the ghost is within a unit or so of the granny in play.
  float nearLabel = 0.35f;
  platform::Color labelColour{1, 1, 1, 0.85f};
  platform::Color outlineColour{0.227f, 0.165f, 0.29f, 0.85f};
  int overlayOrder = -6;

  static void DeclareFields(platform::FieldList<GhostRunner>& f);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void DrawOverlay(platform::Renderer2D& r) override;
  int OverlayOrder() const override { return overlayOrder; }

  // The run's recorder (process-wide).
  static GhostRecorder& Recorder();
  // What shows now (tests): the track raced, whether the look is drawn, its place and
  // its strength (0 .. 1 of its art's own alpha), and the label.
  static const std::optional<GhostTrack>& Raced();
  bool Shown() const { return shown_; }
  platform::Vec2 Place() const { return place_; }
  float Strength() const { return strength_; }
  // She is above the view: her label waits at its top.
  bool Above() const { return above_; }
  std::string Label() const;
  // Forgets the run recorded and the ghost raced (tests start from a fresh launch's).
  static void ResetRun();

  // Radio handlers.
  void OnRunStarted();
  void OnPlayerIsDead(PlayerControll& player);

 private:
  void KeepTrack();
  void ShowLook(bool on);
  platform::SpriteRenderer* look_ = nullptr;
  platform::Handle<PlayerControll> player_;
  bool subscribed_ = false;
  bool drawing_ = false;
  bool deathPending_ = false;
  bool shown_ = false;
  bool facingLeft_ = false;
  platform::Vec2 place_{};
  float strength_ = 0;
  float labelStrength_ = 0;
  bool above_ = false;
  std::vector<platform::RectF> dangers_;
};

#pragma once
// The first runs' hints: until the player has steered in a run, an animated picture of
// the steering in use (a tilting phone, the A / D and arrow key caps, or a finger on the
// left and right halves); when the first danger comes into the weapon's reach, the shell
// button pulses with "tap to throw" ("Space" where the keys steer). Each hint goes as
// soon as it is followed. A run in which the player steered (threw) counts in the stored
// "HintSteerRuns" ("HintThrowRuns"); after `runsToRetire` such runs the hint is not shown
// again.
//
// The steering shown is what steers on this device (SteeringFor): the finger where touch
// steering is on (Input::TouchSteering: chosen, or no motion sensor answers) and a finger
// is the device's way (platform::SystemPrefs::touchScreen, or a finger seen since the
// launch); the tilting phone where a sensor tilts; otherwise the keys, which steer under
// every mode. Followed while the hint shows, so a first finger changes it.
//
// A hint never covers a danger (danger_view.h): it takes its second place or waits.
// Drawn below the interface's canvases, as an overlay; it decides nothing in play.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/ui_element.h"

class PlayerControll;

class FirstRunHints : public platform::Component, public platform::OverlayDrawer {
 public:
  enum class Steering { Tilt, Keys, Touch };

  platform::Handle<platform::UiElement> throwButton;
  int runsToRetire = 3;
  // A tilt beyond this (g, across the screen) from the calibration counts as steering.
  float tiltToCount = 0.12f;
  int overlayOrder = -4;

  static constexpr const char* kSteerRunsKey = "HintSteerRuns";
  static constexpr const char* kThrowRunsKey = "HintThrowRuns";

  static void DeclareFields(platform::FieldList<FirstRunHints>& f);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnLanded(PlayerControll& player);
  void OnThrow();

  // The steering shown for: whether touch steering is on, a motion sensor has answered,
  // and a finger is the device's way of pointing.
  static Steering SteeringFor(bool touchSteering, bool sensorAnswered, bool touchScreen);
  // SteeringFor the current engine's input and the platform's facts.
  static Steering SteeringInUse();

  // What shows now (tests).
  bool SteerHintShown() const { return steerWanted_ && !steered_; }
  bool ThrowHintShown() const { return throwWanted_ && dangerSeen_ && !threw_; }

  void DrawOverlay(platform::Renderer2D& r) override;
  int OverlayOrder() const override { return overlayOrder; }

 private:
  void DrawSteerHint(platform::Renderer2D& r, platform::RectF card);
  void DrawKeyCap(platform::Renderer2D& r, platform::RectF box, const char* label, bool lit);
  bool DangerInReach() const;

  Steering steering_ = Steering::Keys;
  bool steerWanted_ = false, throwWanted_ = false;
  bool steered_ = false, threw_ = false, dangerSeen_ = false;
  float clock_ = 0;
  platform::Handle<PlayerControll> player_;
  bool subscribed_ = false, drawing_ = false;
  std::vector<platform::RectF> dangers_;
};

#pragma once
// The player's way of steering applied to the engine's Input at every frame's input stage,
// so a choice made on the settings page counts from the next frame.
//
// The choice is SettingsPage::SteeringMode() (the stored "SteeringMode"; where none is
// stored, tilt where a motion sensor has answered, else touch). Touch also steers where
// tilt was chosen but no sensor has answered (a phone without one, a motion permission
// refused): the granny is never left with no way to move. Under touch steering a
// sensor's readings do not tilt (Input::SetTouchSteering); the keys steer under both.

#include "platform/engine.h"

namespace scenes {

// Whether fingers steer, for the chosen mode (SettingsPage::kSteeringTilt or
// kSteeringTouch) and whether a sensor has answered.
bool TouchSteers(int steeringMode, bool sensorAnswered);

class SteeringModeListener final : public platform::FrameListener {
 public:
  // Registers with `engine`; destroy it before the engine.
  explicit SteeringModeListener(platform::Engine& engine);
  ~SteeringModeListener() override;
  SteeringModeListener(const SteeringModeListener&) = delete;
  SteeringModeListener& operator=(const SteeringModeListener&) = delete;

  void OnInput(platform::Engine& engine) override;

 private:
  platform::Engine& engine_;
};

}  // namespace scenes

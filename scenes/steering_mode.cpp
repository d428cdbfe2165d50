#include "scenes/steering_mode.h"

#include "meta/settings_page.h"
#include "platform/input.h"

namespace scenes {

bool TouchSteers(int steeringMode, bool sensorAnswered) {
  return !sensorAnswered || steeringMode == SettingsPage::kSteeringTouch;
}

SteeringModeListener::SteeringModeListener(platform::Engine& engine) : engine_(engine) {
  engine_.AddFrameListener(this);
}

SteeringModeListener::~SteeringModeListener() {
  engine_.RemoveFrameListener(this);
}

void SteeringModeListener::OnInput(platform::Engine& engine) {
  platform::Input& input = engine.GetInput();
  input.SetTouchSteering(TouchSteers(SettingsPage::SteeringMode(), input.HasSensorReading()));
}

}  // namespace scenes

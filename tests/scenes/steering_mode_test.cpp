// The steering in force: the player's choice where a sensor answers, touch where none does.

#include "scenes/steering_mode.h"

#include <gtest/gtest.h>

#include <vector>

#include "meta/settings_page.h"
#include "platform/engine.h"
#include "platform/store/memory_store.h"

namespace {

TEST(SteeringMode, ChoiceCountsWhereASensorAnswers) {
  struct Case {
    const char* name;
    int mode;
    bool sensor;
    bool touch;
  };
  const std::vector<Case> cases = {
      {"tilt, a sensor", SettingsPage::kSteeringTilt, true, false},
      {"touch, a sensor", SettingsPage::kSteeringTouch, true, true},
      {"tilt chosen, no sensor answers", SettingsPage::kSteeringTilt, false, true},
      {"touch, no sensor", SettingsPage::kSteeringTouch, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scenes::TouchSteers(c.mode, c.sensor), c.touch);
  }
}

// The listener reads the choice at every frame: one made on the settings page counts from
// the next frame, and a sensor that answers turns the default to tilt.
TEST(SteeringMode, ListenerAppliesTheChoiceEachFrame) {
  platform::MemoryStore store;
  platform::Store::ScopedCurrent current(store);
  platform::Engine engine({NC_TEST_ASSETS, 1.0f / 60.0f});
  scenes::SteeringModeListener listener(engine);
  platform::Input& in = engine.GetInput();
  engine.Frame();
  EXPECT_TRUE(in.TouchSteering()) << "nothing stored, no sensor";
  in.SetSensorAcceleration({0, -1, 0});
  engine.Frame();
  EXPECT_FALSE(in.TouchSteering()) << "nothing stored, a sensor answered";
  store.SetInt("SteeringMode", SettingsPage::kSteeringTouch);
  engine.Frame();
  EXPECT_TRUE(in.TouchSteering());
  store.SetInt("SteeringMode", SettingsPage::kSteeringTilt);
  engine.Frame();
  EXPECT_FALSE(in.TouchSteering());
}

}  // namespace

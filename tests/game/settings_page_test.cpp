// The settings page as shipped: what it shows on opening, what the sensitivity bar, the
// switches and the steering choice store, and what a second visit shows of them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "meta/settings_page.h"
#include "platform/system_prefs.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::StoredValue;

constexpr const char* kSensitivityKey = "accelerationSesetivity";
constexpr const char* kMusicKey = "NeedPlayBGMusic";
constexpr const char* kLabel = "Settings/Page/Panel/SensitivityRow/Value";
constexpr const char* kBar = "Settings/Page/Panel/SensitivityRow/Bar";
constexpr const char* kToggle = "Settings/Page/Panel/MusicRow/MusicToggle";
constexpr const char* kTick = "Settings/Page/Panel/MusicRow/MusicToggle/Tick";
constexpr const char* kSteering = "Settings/Page/Panel/SteeringRow";

class SettingsPageTest : public RunFixture {
 protected:
  // Opens the page (again) and runs its first frame, in which it starts.
  void Open() {
    ASSERT_TRUE(E().LoadSceneNow("Settings"));
    E().Frame();
  }
  platform::ScrollBar& Bar() { return *E().Find(kBar)->GetComponent<platform::ScrollBar>(); }
  platform::Toggle& Toggle() { return *E().Find(kToggle)->GetComponent<platform::Toggle>(); }
  float StoredSensitivity() {
    const auto v = store_.Value(kSensitivityKey);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v)
                                                   : std::numeric_limits<float>::quiet_NaN();
  }
};

TEST_F(SettingsPageTest, AFreshInstallShowsTheDefaultsAndStoresThem) {
  Open();
  EXPECT_EQ(TextAt(kLabel), "11 / 11");
  EXPECT_FLOAT_EQ(Bar().Value(), 1.0f);
  EXPECT_TRUE(Toggle().IsOn());
  EXPECT_TRUE(ActiveAt(kTick));
  EXPECT_EQ(store_.Value(kSensitivityKey), StoredValue{0.5f});
  EXPECT_EQ(store_.Value(kMusicKey), StoredValue{int32_t{1}});
}

// Moving the bar: the label, the stored sensitivity and the bar's own snapped position
// agree, halves going to the even tenth; the next visit shows the same choice.
TEST_F(SettingsPageTest, TheBarStoresWhatItShowsAndTheNextVisitShowsIt) {
  struct Case {
    float bar;
    const char* label;
    float stored;
  };
  const Case cases[] = {
      {0.0f, "1 / 11", -0.5f}, {0.25f, "3 / 11", -0.3f}, {0.35f, "4 / 11", -0.2f},
      {0.45f, "5 / 11", -0.1f}, {0.5f, "6 / 11", 0.0f},  {0.75f, "9 / 11", 0.3f},
      {1.0f, "11 / 11", 0.5f},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    Bar().SetValueWithoutNotify(c.bar == 0.0f ? 1.0f : 0.0f);  // so that SetValue changes it
    Bar().SetValue(c.bar);
    EXPECT_EQ(TextAt(kLabel), c.label);
    EXPECT_FLOAT_EQ(StoredSensitivity(), c.stored);
    EXPECT_NEAR(Bar().Value(), c.stored + 0.5f, 1e-6) << "the bar stands where it stored";
    Open();
    EXPECT_EQ(TextAt(kLabel), c.label);
    EXPECT_NEAR(Bar().Value(), c.stored + 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(StoredSensitivity(), c.stored) << "reading does not rewrite the choice";
    EXPECT_FLOAT_EQ(SettingsPage::GetSensetivityVal(), c.stored);
  }
}

TEST_F(SettingsPageTest, AStoredValueNoBarGivesShowsTheDefaultAndStaysUntilTheBarMoves) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -0.51f}) {
    SCOPED_TRACE(bad);
    store_.SetFloat(kSensitivityKey, bad);
    const int writes = store_.Writes(kSensitivityKey);
    Open();
    EXPECT_EQ(TextAt(kLabel), "11 / 11");
    EXPECT_FLOAT_EQ(Bar().Value(), 1.0f);
    EXPECT_EQ(store_.Writes(kSensitivityKey), writes) << "nothing rewritten by reading";
    Bar().SetValue(0.2f);
    EXPECT_FLOAT_EQ(StoredSensitivity(), -0.3f);
  }
}

TEST_F(SettingsPageTest, TheMusicSwitchIsStoredAndShownByItsTick) {
  Open();
  Toggle().SetIsOn(false);
  EXPECT_EQ(store_.Value(kMusicKey), StoredValue{int32_t{0}});
  EXPECT_FALSE(ActiveAt(kTick));
  Open();
  EXPECT_FALSE(Toggle().IsOn());
  EXPECT_FALSE(ActiveAt(kTick)) << "the tick of a switched-off music on the next visit";
  EXPECT_EQ(store_.Value(kMusicKey), StoredValue{int32_t{0}});
  Toggle().SetIsOn(true);
  EXPECT_EQ(store_.Value(kMusicKey), StoredValue{int32_t{1}});
  EXPECT_TRUE(ActiveAt(kTick));
  Open();
  EXPECT_TRUE(Toggle().IsOn());
  EXPECT_TRUE(ActiveAt(kTick));
}

// Opening with the music stored off reaches the page as a change of the toggle (from
// the scene's "on"), with the page's log line.
TEST_F(SettingsPageTest, OpeningWithTheMusicOffSendsTheToggleChange) {
  store_.SetInt(kMusicKey, 0);
  platform::LogCapture log;
  Open();
  EXPECT_TRUE(log.Contains("New Value : False", platform::LogLevel::Debug));
  EXPECT_FALSE(Toggle().IsOn());
  EXPECT_FALSE(ActiveAt(kTick));
}

// The newer switches: unset, each shows its default; a tap stores the other value,
// which the next visit shows and the getter serves.
TEST_F(SettingsPageTest, ReducedMotionVibrationAndGhostSwitchesStoreTheChoice) {
  struct Case {
    const char* key;
    const char* toggle;
    bool systemReduceMotion;  // the platform's preference before the page opens
    bool expectedDefault;
    bool (*read)();
  };
  const Case cases[] = {
      {"ReduceMotion", "Settings/Page/Panel/ReduceMotionRow/ReduceMotionToggle", false, false,
       &SettingsPage::ReduceMotion},
      {"ReduceMotion", "Settings/Page/Panel/ReduceMotionRow/ReduceMotionToggle", true, true,
       &SettingsPage::ReduceMotion},
      {"Vibration", "Settings/Page/Panel/VibrationRow/VibrationToggle", true, true,
       &SettingsPage::VibrationOn},
      {"Ghost", "Settings/Page/Panel/GhostRow/GhostToggle", false, true, &SettingsPage::GhostOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.systemReduceMotion ? " (system: reduce)" : ""));
    store_.Clear();
    platform::CurrentSystemPrefs().reduceMotion = c.systemReduceMotion;
    Open();
    auto& toggle = *E().Find(c.toggle)->GetComponent<platform::Toggle>();
    EXPECT_EQ(toggle.IsOn(), c.expectedDefault);
    EXPECT_EQ(ActiveAt(std::string(c.toggle) + "/Tick"), c.expectedDefault);
    EXPECT_FALSE(store_.HasKey(c.key)) << "opening the page chooses nothing";
    EXPECT_EQ(c.read(), c.expectedDefault);
    TapAt(c.toggle);
    EXPECT_EQ(store_.Value(c.key), StoredValue{int32_t{c.expectedDefault ? 0 : 1}});
    EXPECT_EQ(c.read(), !c.expectedDefault);
    Open();
    EXPECT_EQ(E().Find(c.toggle)->GetComponent<platform::Toggle>()->IsOn(), !c.expectedDefault);
    EXPECT_EQ(ActiveAt(std::string(c.toggle) + "/Tick"), !c.expectedDefault);
  }
  platform::CurrentSystemPrefs().reduceMotion = false;
}

TEST_F(SettingsPageTest, TheSteeringChoiceIsStoredAndShown) {
  auto chosen = [&](const char* choice) {
    const auto* face =
        E().Find(std::string(kSteering) + "/" + choice)->GetComponent<platform::UiImage>();
    return face && face->sprite == "art/segment_on.svg";
  };
  // No motion sensor has answered on this machine: touch until the player chooses.
  Open();
  EXPECT_EQ(SettingsPage::SteeringMode(), SettingsPage::kSteeringTouch);
  EXPECT_TRUE(chosen("Touch"));
  EXPECT_FALSE(chosen("Tilt"));
  EXPECT_FALSE(store_.HasKey("SteeringMode"));
  TapAt(std::string(kSteering) + "/Tilt");
  EXPECT_EQ(store_.Value("SteeringMode"), StoredValue{int32_t{0}});
  EXPECT_TRUE(chosen("Tilt"));
  EXPECT_FALSE(chosen("Touch"));
  Open();
  EXPECT_TRUE(chosen("Tilt"));
  TapAt(std::string(kSteering) + "/Touch");
  EXPECT_EQ(store_.Value("SteeringMode"), StoredValue{int32_t{1}});
  EXPECT_EQ(SettingsPage::SteeringMode(), SettingsPage::kSteeringTouch);
  // A value no choice stores reads as the default; a sensor that answers makes it tilt.
  store_.SetInt("SteeringMode", 7);
  EXPECT_EQ(SettingsPage::SteeringMode(), SettingsPage::kSteeringTouch);
  E().GetInput().SetSensorAcceleration({0, -1, 0});
  EXPECT_EQ(SettingsPage::SteeringMode(), SettingsPage::kSteeringTilt);
}

}  // namespace
}  // namespace run_test

// The settings page as shipped: what it shows on opening, what the sensitivity bar and
// the music toggle store, and what a second visit shows of it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "meta/settings_page.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/toggle.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::StoredValue;

constexpr const char* kSensitivityKey = "accelerationSesetivity";
constexpr const char* kMusicKey = "NeedPlayBGMusic";
constexpr const char* kLabel = "Settings/Panel/Sensitivity";
constexpr const char* kBar = "Settings/Panel/SensitivityBar";
constexpr const char* kToggle = "Settings/Panel/MusicToggle";
constexpr const char* kTick = "Settings/Panel/MusicToggle/Checkmark";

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
  EXPECT_EQ(TextAt(kLabel), "Sensetivity 0.5");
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
      {0.0f, "Sensetivity -0.5", -0.5f}, {0.25f, "Sensetivity -0.3", -0.3f},
      {0.35f, "Sensetivity -0.2", -0.2f}, {0.45f, "Sensetivity -0.1", -0.1f},
      {0.5f, "Sensetivity 0", 0.0f},     {0.75f, "Sensetivity 0.3", 0.3f},
      {1.0f, "Sensetivity 0.5", 0.5f},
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
    EXPECT_EQ(TextAt(kLabel), "Sensetivity 0.5");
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
  EXPECT_TRUE(log.Contains("New Value : False"));
  EXPECT_FALSE(Toggle().IsOn());
  EXPECT_FALSE(ActiveAt(kTick));
}

}  // namespace
}  // namespace run_test

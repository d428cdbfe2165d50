// The game scene under each theme: the theme set-up keeps that theme, and the generator
// and the managers start from that theme's own sets.
#include <gtest/gtest.h>

#include <string>

#include "boosters/booster_manager.h"
#include "level/backdrop_progression.h"
#include "level/bg_maker.h"
#include "level/parallax.h"
#include "level/show_active_lvl.h"
#include "meta/game_scenes_manager.h"
#include "obstacles/obstacles_manager.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"
#include "run_support.h"

namespace run_test {
namespace {

// Pairs a theme with the folder its templates must come from. The names differ for some themes,
// GameMilitary and "military" for instance, so the folder is given rather than derived.
struct ThemeCase {
  SceneName theme;
  const char* folder;  // assets/templates/<folder>/
  friend void PrintTo(const ThemeCase& c, std::ostream* os) { *os << NameOf(c.theme); }
};

class ThemeScene : public RunFixture, public ::testing::WithParamInterface<ThemeCase> {
 protected:
  void TearDown() override {
    // This static member outlives the fixture, so a theme left in it would also decide the scenes
    // of later tests.
    GameScenesManager::themeOfThisLaunch.reset();
    RunFixture::TearDown();
  }
};

// Platforms and boosters keep their template under different member names, so the caller passes an
// accessor and one check serves all three lists.
template <class List, class Get>
void ExpectAllFrom(const List& list, Get get, const std::string& folder, const char* what) {
  EXPECT_FALSE(list.empty()) << what;
  for (const auto& w : list) {
    // Stops before the template pointer is used on an empty reference.
    ASSERT_TRUE(get(w)) << what;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing slash keeps a folder from matching a longer name.
    EXPECT_EQ(get(w).tpl->Path().rfind("templates/" + folder + "/", 0), 0u)
        << what << ": " << get(w).tpl->Path();
  }
}

TEST_P(ThemeScene, StartsFromTheThemesOwnSets) {
  const ThemeCase& c = GetParam();
  // Must be set before StartGame, since the theme set-up picks its holders as the scene loads.
  GameScenesManager::themeOfThisLaunch = c.theme;
  platform::LogCapture log;
  StartGame();
  E().RunFrames(2);
  // A theme missing from a holder list falls back to the hospital's set with an error in the log,
  // so a clean log is part of the check.
  for (const auto& line : log.Lines())
    EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;

  const ShowActiveLvl* set = E().FindComponent<ShowActiveLvl>();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ActiveSceneName(), c.theme);
  const PlatformMaker* maker = E().FindComponent<PlatformMaker>();
  ASSERT_NE(maker, nullptr);
  EXPECT_GE(maker->platformsInGame.size(), 50u);
  const std::string folder = c.folder;
  ExpectAllFrom(maker->platforms, [](const PlatformWrap& w) { return w.platform; }, folder,
                "platforms");
  ExpectAllFrom(E().FindComponent<ObstaclesManager>()->allObstacles,
                [](const PlatformWrap& w) { return w.platform; }, folder, "obstacles");
  ExpectAllFrom(E().FindComponent<BoosterManager>()->boosters,
                [](const BoosterWrap& w) { return w.booster; }, folder, "boosters");
}

void CollectActiveWalls(platform::SceneObject& o, std::vector<BgWall*>& out) {
  if (!o.ActiveInHierarchy()) return;
  if (BgWall* w = o.GetComponent<BgWall>()) out.push_back(w);
  for (platform::SceneObject* child : o.Children()) CollectActiveWalls(*child, out);
}

// The theme in play runs one progression, and its tint reaches every piece of the
// theme's background: a piece left on a material the progression does not tint would stay
// as at the start while the rest of the backdrop changes.
TEST_P(ThemeScene, TheBackdropOfTheThemeInPlayChangesWithHeightAsOne) {
  const ThemeCase& c = GetParam();
  GameScenesManager::themeOfThisLaunch = c.theme;
  StartGame();
  E().RunFrames(2);
  BackdropProgression* progression = E().FindComponent<BackdropProgression>();
  ASSERT_NE(progression, nullptr);
  const ParallaxBackground* parallax =
      progression->Object().GetComponent<ParallaxBackground>();
  ASSERT_NE(parallax, nullptr);
  EXPECT_EQ(parallax->sceneName, c.theme) << "only the theme in play runs its progression";
  ASSERT_GE(progression->stops.size(), 2u);
  for (const BackdropProp& prop : progression->props) {
    ASSERT_TRUE(prop.renderer);
    EXPECT_FALSE(prop.renderer->Enabled()) << "no prop shows at the start";
  }

  std::vector<BgWall*> walls;
  for (platform::SceneObject* root : E().Roots()) CollectActiveWalls(*root, walls);
  ASSERT_FALSE(walls.empty());
  progression->ApplyAt(1000);
  const platform::Color top = progression->stops.back().tint;
  for (BgWall* wall : walls) {
    const auto* r = wall->Object().GetComponent<platform::SpriteRenderer>();
    ASSERT_NE(r, nullptr) << wall->Object().Path();
    const platform::Color got = r->ActiveMaterial()->color;
    EXPECT_NEAR(got.r, top.r, 1e-5) << wall->Object().Path() << " is not tinted with height";
    EXPECT_NEAR(got.g, top.g, 1e-5) << wall->Object().Path();
    EXPECT_NEAR(got.b, top.b, 1e-5) << wall->Object().Path();
  }
  for (const BackdropProp& prop : progression->props) EXPECT_TRUE(prop.renderer->Enabled());
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, ThemeScene,
                         ::testing::Values(ThemeCase{SceneName::Game, "game"},
                                           ThemeCase{SceneName::GameMilitary, "military"},
                                           ThemeCase{SceneName::Heaven, "heaven"},
                                           ThemeCase{SceneName::Hell, "hell"},
                                           ThemeCase{SceneName::Halloween, "halloween"},
                                           ThemeCase{SceneName::Hospital, "hospital"},
                                           ThemeCase{SceneName::Sky, "sky"}));

}  // namespace
}  // namespace run_test

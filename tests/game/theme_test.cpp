// The background column, the parallax layers and the theme set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "game_test_support.h"
#include "level/bg_maker.h"
#include "level/parallax.h"
#include "level/show_active_lvl.h"
#include "meta/shop_managers.h"
#include "obstacles/obstacles_manager.h"
#include "platform/render/material.h"
#include "platform/scene_object.h"

namespace game_test {
namespace {

using platform::SceneObject;

// A background piece whose start marker lies 2.04 below its root and whose end marker
// lies 2 above it.
constexpr const char* kPiece = R"({ "name": "Piece",
  "components": [ { "type": "BgWall", "start": "Piece/Start", "end": "Piece/End" } ],
  "children": [ { "name": "Start", "position": [0, -2.04] },
                { "name": "End", "position": [0, 2] } ] })";

// Builds small columns from kPiece. Each piece is 4.04 tall between its markers but stacked 4
// apart, so placed neighbours overlap by 0.04 and leave no gap.
class ColumnTest : public GameFixture {
 protected:
  // A column of `placed` pieces stacked 4 apart, the first with its end marker at
  // `firstEnd`, and a maker that grows it from kPiece.
  BgMaker* MakeColumn(int placed, float firstEnd) {
    // The rig below refers to this template by its path, so it has to be registered first.
    AddTemplate("test/piece", kPiece);
    std::string children, walls;
    for (int i = 0; i < placed; ++i) {
      // The end marker lies 2 above the root, hence the subtraction. A firstEnd of 0 with five
      // pieces gives roots at -2, 2, 6, 10 and 14 and a topmost end at 16.
      const float y = firstEnd - 2 + 4.0f * static_cast<float>(i);
      children += std::string(i ? "," : "") + R"({ "template": "test/piece", "name": "P)" +
                  std::to_string(i) + R"(", "position": [0.5, )" + std::to_string(y) + "] }";
      // The walls are listed in the order they are stacked, lowest first, so the back of the
      // column is its top piece.
      walls += std::string(i ? "," : "") + "\"Rig/P" + std::to_string(i) + "\"";
    }
    SceneObject* rig = Spawn("test/rig", R"({ "name": "Rig", "components": [
        { "type": "BgMaker", "BgWallPrefabs": ["test/piece"], "initedWalls": [)" +
                                             walls + R"(] } ],
        "children": [)" + children + "] }");
    return rig->GetComponent<BgMaker>();
  }
  // The height at which the next piece has to join, read from the marker's place in the world.
  static float TopEnd(const BgMaker& m) { return m.Column().back()->end->Position().y; }
};

TEST_F(ColumnTest, StartAddsOnePieceJoinedATenthIntoTheOneBelowOnAGridOfTenths) {
  // One placed piece with its end at 40.2; the first step then adds the second without any
  // climbing.
  BgMaker* maker = MakeColumn(1, 40.2f);
  Steps(1);
  ASSERT_EQ(maker->Column().size(), 2u);
  const BgWall& added = *maker->Column().back();
  // 40.2 + 2.04 = 42.24 rounds to 42.2; minus the tenth of overlap.
  EXPECT_NEAR(added.Object().Position().y, 42.1f, 1e-4);
  // 42.1 - 2.04 = 40.06, so the new piece starts 0.14 below the end at 40.2: the intended tenth
  // plus the 0.04 lost in rounding.
  EXPECT_NEAR(added.start->Position().y, 40.06f, 1e-4);
  EXPECT_FLOAT_EQ(added.Object().Position().x, 0.5f) << "stands on the top piece's x";
}

TEST_F(ColumnTest, AHalfTenthRoundsAwayFromZero) {
  // The end marker at 40.21 puts the new root's unrounded height at 42.25.
  BgMaker* maker = MakeColumn(1, 40.21f);
  Steps(1);
  // 42.25 becomes 42.3, and less the tenth of overlap that is 42.2. Rounding halves to the even
  // digit would give 42.2 first and 42.1 in the end, which the tolerance rejects.
  EXPECT_NEAR(maker->Column().back()->Object().Position().y, 42.2f, 1e-4);
}

TEST_F(ColumnTest, GrowsOnTheFirstFrameTheBestHeightPassesTheTopLessTheOffset) {
  BgMaker* maker = MakeColumn(1, 40.0f);
  // The first step adds the starting piece; the other two show that nothing more is added while
  // the player is far below.
  Steps(3);
  ASSERT_EQ(maker->Column().size(), 2u) << "the best height is far below the top";
  // Taken from the maker's own offset and the current top, so the test holds for any default
  // offset. It must be read after the starting piece is in place, because each added piece raises
  // the top and with it the threshold.
  const float threshold = TopEnd(*maker) - static_cast<float>(maker->xOffsetToCreateNew);
  PlayerControll::maxScore = threshold;
  Steps(3);
  EXPECT_EQ(maker->Column().size(), 2u) << "equal to the threshold is not past it";
  // A hundredth is enough to pass the strict comparison, and a single step must then add a single
  // piece.
  PlayerControll::maxScore = threshold + 0.01f;
  Steps(1);
  EXPECT_EQ(maker->Column().size(), 3u) << "one piece per frame";
}

TEST_F(ColumnTest, KeepsAtMostFivePiecesRemovingTheLowest) {
  // The starting piece makes six for a moment, so the limit already applies in the first step and
  // P0, the lowest, goes.
  BgMaker* maker = MakeColumn(5, 0.0f);
  Steps(1);
  ASSERT_EQ(maker->Column().size(), 5u) << "five placed plus one added, the lowest gone";
  EXPECT_EQ(E().Find("Rig/P0"), nullptr);
  EXPECT_NE(E().Find("Rig/P1"), nullptr);
  // Each new piece raises the top by about 4, so twenty more bring it to roughly 100. The best
  // height of 1000 stays well ahead, and the column is asked to grow throughout the run.
  PlayerControll::maxScore = 1000;
  Steps(20);
  EXPECT_EQ(maker->Column().size(), 5u);
  // Each handle must still refer to a living piece, which shows that removed pieces leave the list
  // as well as the scene.
  for (const auto& w : maker->Column()) EXPECT_TRUE(w);
}

class ParallaxTest : public GameFixture {
 protected:
  // A camera with a ParallaxCamera (or without), and a background with two layers of
  // factors 0.05 and 1 on their own materials.
  ParallaxBackground* MakeRig(bool cameraNotifies) {
    // The rig differs only in whether the camera carries the component that reports its movement;
    // the layers are the same either way.
    Spawn("test/cam", std::string(R"({ "name": "Cam", "components": [ { "type": "Camera" })") +
                          (cameraNotifies ? R"(, { "type": "ParallaxCamera" })" : "") + "] }");
    SceneObject* bg = Spawn("test/parallax", R"({ "name": "Bg",
      "components": [ { "type": "ParallaxBackground", "sceneName": "Hospital",
                        "parallaxLayers": ["Bg/Slow", "Bg/Fast"] } ],
      "children": [
        { "name": "Slow", "components": [ { "type": "ParallaxLayer", "parallaxFactor": 0.05,
                                            "material": "TestSlow" } ] },
        { "name": "Fast", "components": [ { "type": "ParallaxLayer", "parallaxFactor": 1,
                                            "material": "TestFast" } ] } ] })");
    // Shared materials are looked up by name and keep their offset beyond one scene, so both are
    // set back to zero before a test measures them.
    platform::Materials::Shared("TestSlow")->mainTextureOffset = {};
    platform::Materials::Shared("TestFast")->mainTextureOffset = {};
    // Lets the camera and the layers start at the original position, so a later move counts as a
    // change and not as the starting point.
    Steps(1);
    return bg->GetComponent<ParallaxBackground>();
  }
  SceneObject& Cam() { return *E().Find("Cam"); }
  // Reads the material rather than the layer, because the material is what gets drawn; the two can
  // differ once a layer is disabled.
  static float SlowOffset() { return platform::Materials::Shared("TestSlow")->mainTextureOffset.y; }
};

TEST_F(ParallaxTest, ARiseOfTwoUnitsLowersASlowLayerByATenth) {
  MakeRig(true);
  Cam().SetPosition({0, 2, -10});
  Steps(1);
  // The offset is the rise times the layer's factor with the sign turned: 2 x 0.05 gives -0.1
  // here, and 2 x 1 gives -2 for the fast layer.
  EXPECT_NEAR(SlowOffset(), -0.1f, 1e-5);
  EXPECT_NEAR(platform::Materials::Shared("TestFast")->mainTextureOffset.y, -2.0f, 1e-5);
  Steps(3);
  EXPECT_NEAR(SlowOffset(), -0.1f, 1e-5) << "a camera that stands still sends nothing";
}

TEST_F(ParallaxTest, ACameraWithoutNotificationNeverScrollsTheLayers) {
  MakeRig(false);
  Cam().SetPosition({0, 2, -10});
  Steps(2);
  // An exact comparison is fine, since nothing should have written to the offset after it was
  // reset.
  EXPECT_EQ(SlowOffset(), 0.0f);
}

TEST_F(ParallaxTest, ADisabledLayerPutsItsTextureBackAndContinuesFromItsOwnOffset) {
  ParallaxBackground* bg = MakeRig(true);
  Cam().SetPosition({0, 2, -10});
  Steps(1);
  ParallaxLayer& slow = *bg->parallaxLayers[0];
  // Disabling resets the shared material to 0 while the layer keeps its own running offset of
  // -0.1.
  slow.SetEnabled(false);
  EXPECT_EQ(SlowOffset(), 0.0f);
  EXPECT_NEAR(slow.Offset().y, -0.1f, 1e-5);
  // Move takes the camera's rise with its sign turned, so -2 adds -2 x 0.05 to the kept -0.1 and
  // gives -0.2. Had the layer continued from the material's 0, the result would be -0.1.
  slow.Move(-2);
  EXPECT_NEAR(SlowOffset(), -0.2f, 1e-5);
}

class ThemeSetUpTest : public GameFixture {
 protected:
  // Holders for the hospital (two backgrounds, two parallax backgrounds, platforms) and
  // for the classic theme, a camera, a background maker and a generator that makes no
  // platforms; `hospitalStatic` makes the second hospital background static.
  ShowActiveLvl* MakeScene(bool hospitalStatic = false, bool withGameEntries = true) {
    // Both templates are named inside the scene text, so they are registered before the scene is
    // spawned.
    AddTemplate("test/piece", kPiece);
    AddTemplate("test/platform", PlatformJson("Plat", 1.0f));
    // The trailing comma belongs to this optional block, so leaving the block out keeps the JSON
    // valid. The classic theme lists two platforms and the hospital one, which lets a test tell
    // from the count whose list the generator received.
    const std::string game = withGameEntries ? R"(
        { "name": "GameBg", "components": [ { "type": "BgInitial", "sceneName": "Game",
            "bgWallsInited": ["Scene/GameBg/W"], "bgWallsPrefabs": ["test/piece"] } ],
          "children": [ { "template": "test/piece", "name": "W" } ] },
        { "name": "GamePlatforms", "components": [ { "type": "PlatformsInitial",
            "sceneName": "Game", "platforms": [ { "difficaltLvl": 0, "platform": "test/platform" },
                                               { "difficaltLvl": 0, "platform": "test/platform" } ] } ] },)"
                                             : "";
    SceneObject* scene = Spawn("test/scene", std::string(R"({ "name": "Scene", "children": [
        { "name": "Set", "components": [ { "type": "ShowActiveLvl", "cam": "Scene/Cam",
            "bgMaker": "Scene/Maker", "platformMaker": "Scene/Generator",
            "allBgVariants": [)") +
                                                 (withGameEntries ? R"("Scene/GameBg", )" : "") +
                                                 R"("Scene/HospitalBgA", "Scene/HospitalBgB"],
            "allParallaxVariants": ["Scene/Cam/ParA", "Scene/Cam/ParB")" +
                                                 (withGameEntries ? R"(, "Scene/Cam/ParGame")" : "") +
                                                 R"(],
            "allPlatforms": [)" +
                                                 (withGameEntries ? R"("Scene/GamePlatforms", )" : "") +
                                                 R"("Scene/HospitalPlatforms"] } ] },
        { "name": "Generator", "components": [ { "type": "PlatformMaker", "needInitPlatforms": false } ] },
        { "name": "Maker", "components": [ { "type": "BgMaker" } ] },
        { "name": "Cam", "components": [ { "type": "Camera" }, { "type": "ParallaxCamera" } ],
          "children": [
            { "name": "ParA", "components": [ { "type": "ParallaxBackground", "sceneName": "Hospital",
                "parallaxLayers": ["Scene/Cam/ParA/L"] } ],
              "children": [ { "name": "L", "components": [ { "type": "ParallaxLayer",
                  "parallaxFactor": 1, "material": "TestParA" } ] } ] },
            { "name": "ParB", "components": [ { "type": "ParallaxBackground", "sceneName": "Hospital",
                "parallaxLayers": ["Scene/Cam/ParB/L"] } ],
              "children": [ { "name": "L", "components": [ { "type": "ParallaxLayer",
                  "parallaxFactor": 1, "material": "TestParB" } ] } ] },
            { "name": "ParGame", "components": [ { "type": "ParallaxBackground", "sceneName": "Game" } ] } ] },)" +
                                                 game + R"(
        { "name": "HospitalBgA", "components": [ { "type": "BgInitial", "sceneName": "Hospital",
            "bgWallsInited": ["Scene/HospitalBgA/W"], "bgWallsPrefabs": ["test/piece"] } ],
          "children": [ { "template": "test/piece", "name": "W" } ] },
        { "name": "HospitalBgB", "components": [ { "type": "BgInitial", "sceneName": "Hospital",
            "isStatic": )" + (hospitalStatic ? "true" : "false") +
                                                 R"(, "bgWallsInited": ["Scene/HospitalBgB/W"],
            "bgWallsPrefabs": ["test/piece"] } ],
          "children": [ { "template": "test/piece", "name": "W", "position": [0, 3] } ] },
        { "name": "HospitalPlatforms", "components": [ { "type": "PlatformsInitial",
            "sceneName": "Hospital", "platforms": [ { "difficaltLvl": 0, "platform": "test/platform" } ] } ] }
      ] })");
    // Null when the scene could not be spawned, so a test can stop with an assertion.
    return scene ? E().Find("Scene/Set")->GetComponent<ShowActiveLvl>() : nullptr;
  }
  SceneObject* Find(const char* path) { return E().Find(path); }
  // Asks for the state in the hierarchy, so an object under a parent that was switched off also
  // counts as dark.
  bool Active(const char* path) { return Find(path)->ActiveInHierarchy(); }
};

TEST_F(ThemeSetUpTest, KeepsTheActiveThemesPiecesTheLastHolderWinsAndTheOthersGoDark) {
  ShowActiveLvl* set = MakeScene();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ActiveSceneName(), SceneName::Hospital) << "a fresh install's theme";
  BgMaker& maker = *Find("Scene/Maker")->GetComponent<BgMaker>();
  ASSERT_EQ(maker.initedWalls.size(), 1u);
  // Both hospital holders have a piece named W, so the object itself is compared, not its name.
  EXPECT_EQ(&maker.initedWalls[0]->Object(), Find("Scene/HospitalBgB/W")) << "the last match";
  EXPECT_TRUE(Active("Scene/HospitalBgA")) << "an earlier match stays active";
  EXPECT_TRUE(Active("Scene/HospitalBgB"));
  EXPECT_FALSE(Active("Scene/GameBg"));
  EXPECT_FALSE(Active("Scene/GamePlatforms"));
  EXPECT_FALSE(Active("Scene/Cam/ParGame"));
  // One entry is the hospital's list; the classic theme's would give two.
  EXPECT_EQ(Find("Scene/Generator")->GetComponent<PlatformMaker>()->platforms.size(), 1u);

  // Both hospital parallax backgrounds are used, each layer from its own random start.
  EXPECT_TRUE(Active("Scene/Cam/ParA"));
  EXPECT_TRUE(Active("Scene/Cam/ParB"));
  // Each layer has its own material, so the two starting offsets can be read separately. They are
  // expected in the range from 0 up to but not including 1, one repeat of the texture.
  const float a = platform::Materials::Shared("TestParA")->mainTextureOffset.y;
  const float b = platform::Materials::Shared("TestParB")->mainTextureOffset.y;
  EXPECT_GE(a, 0.0f);
  EXPECT_LT(a, 1.0f);
  EXPECT_GE(b, 0.0f);
  EXPECT_LT(b, 1.0f);
  EXPECT_NE(a, b);

  // A theme chosen in the shop now waits for the next load of the scene.
  ShopLvlManager::OpenNewImage(SceneName::Game);
  // The theme is opened first so that the selection can succeed; the assertion on its result keeps
  // the checks below from passing merely because nothing was selected.
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Game));
  Steps(2);
  EXPECT_EQ(set->ActiveSceneName(), SceneName::Hospital);
  EXPECT_FALSE(Active("Scene/GameBg"));
}

TEST_F(ThemeSetUpTest, AStaticBackgroundHasNoMakerAndItsPiecesRideWithTheCamera) {
  MakeScene(/*hospitalStatic=*/true);
  Steps(1);
  EXPECT_EQ(Find("Scene/Maker")->GetComponent<BgMaker>(), nullptr);
  // The piece is now found under the camera instead of "Scene/HospitalBgB". This second hospital
  // holder is the static one, and as the last match it decides how the background behaves.
  SceneObject* piece = Find("Scene/Cam/W");
  ASSERT_NE(piece, nullptr) << "the static theme's piece is the camera's child now";
  EXPECT_FLOAT_EQ(piece->Position().y, 3.0f) << "keeping its place in the world";
  // The piece stood at 3 with the camera at 0, so raising the camera by 10 must carry it to 13.
  Find("Scene/Cam")->SetPosition({0, 10, 0});
  EXPECT_FLOAT_EQ(piece->Position().y, 13.0f);
}

TEST_F(ThemeSetUpTest, AThemeMissingFromAHolderListFallsBackToTheHospitalsEntryAndSaysWhy) {
  // The choice has to be stored before the scene is made, because the set-up reads the theme then
  // and does not follow later changes.
  ShopLvlManager::OpenNewImage(SceneName::Game);
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Game));
  // The messages are logged while the scene is being set up, so the capture must begin before
  // MakeScene.
  platform::LogCapture log;
  ShowActiveLvl* set = MakeScene(false, /*withGameEntries=*/false);
  // The fallback replaces the missing pieces but not the theme itself, which is still reported as
  // Game.
  EXPECT_EQ(set->ActiveSceneName(), SceneName::Game);
  // Each of the three lists falls back on its own and must log its own message, so one missing
  // entry cannot hide another.
  for (const char* field : {"allBgVariants", "allParallaxVariants", "allPlatforms"})
    EXPECT_TRUE(log.ContainsError(std::string(field) +
                                  " has no entry for the theme Game; using the Hospital one"))
        << field;
  // The hospital's list has one platform, so the generator was filled from the fallback and not
  // left empty.
  EXPECT_EQ(Find("Scene/Generator")->GetComponent<PlatformMaker>()->platforms.size(), 1u);
  EXPECT_TRUE(Active("Scene/HospitalPlatforms"));
  EXPECT_TRUE(Active("Scene/Cam/ParA"));
}

// The obstacle and booster holders go the same way as the platform holders; a scene that
// lists none of a kind keeps what it set itself (the generator's list here).
TEST_F(ThemeSetUpTest, HandsTheThemesObstaclesAndBoostersToTheManagers) {
  AddTemplate("test/thing", R"({ "name": "Thing" })");
  // The Game obstacles come last in their list but belong to a theme that is not in use, so
  // picking by position instead of theme would fail. No platform holders are listed at all, which
  // leaves the generator with its own entry.
  SceneObject* scene = Spawn("test/scene2", R"({ "name": "S", "children": [
      { "name": "Set", "components": [ { "type": "ShowActiveLvl",
          "obstaclesManager": "S/Obstacles", "boosterManager": "S/Boosters",
          "allObstacles": ["S/HospitalObstacles", "S/GameObstacles"],
          "allBoosters": ["S/HospitalBoosters"], "platformMaker": "S/Generator" } ] },
      { "name": "Generator", "components": [ { "type": "PlatformMaker", "needInitPlatforms": false,
          "platforms": [ { "difficaltLvl": 0, "platform": "test/thing" } ] } ] },
      { "name": "Obstacles", "components": [ { "type": "ObstaclesManager" } ] },
      { "name": "Boosters", "components": [ { "type": "BoosterManager" } ] },
      { "name": "HospitalObstacles", "components": [ { "type": "ObstacleInitial", "sceneName": "Hospital",
          "allObstacles": [ { "difficaltLvl": 2, "platform": "test/thing" } ] } ] },
      { "name": "GameObstacles", "components": [ { "type": "ObstacleInitial", "sceneName": "Game" } ] },
      { "name": "HospitalBoosters", "components": [ { "type": "BoostersInitial", "sceneName": "Hospital",
          "boosters": [ { "difficaltLvl": 1, "booster": "test/thing" },
                        { "difficaltLvl": 4, "booster": "test/thing" } ] } ] } ] })");
  ASSERT_NE(scene, nullptr);
  const auto& obstacles = Find("S/Obstacles")->GetComponent<ObstaclesManager>()->allObstacles;
  ASSERT_EQ(obstacles.size(), 1u);
  // The level of 2 appears on the hospital's obstacle alone, so it identifies where the entry came
  // from.
  EXPECT_EQ(obstacles[0].difficaltLvl, 2);
  EXPECT_EQ(Find("S/Boosters")->GetComponent<BoosterManager>()->boosters.size(), 2u);
  EXPECT_FALSE(Active("S/GameObstacles"));
  // The one entry is the generator's own: without platform holders the set-up must not clear the
  // list.
  EXPECT_EQ(Find("S/Generator")->GetComponent<PlatformMaker>()->platforms.size(), 1u);
}

}  // namespace
}  // namespace game_test

// The death line's clean-up (platforms retired through the generator, dead obstacles
// removed later, the rest left alone) and the score: the best-score test and the live
// score text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/destroyer.h"
#include "core/score_manager.h"
#include "game_test_support.h"
#include "platform/ui/ui_text.h"

namespace game_test {
namespace {

using platform::Vec3;

// Fixture for the clean-up tests: SetUp builds a generator and a trigger line at y -20. Each test
// moves or spawns something onto the line, steps the physics so the contact reaches the Destroyer,
// then lets time pass. The generator's wasCreatedPlatforms tells whether the contact led to a
// retirement.
class DestroyerTest : public GameFixture {
 protected:
  // A generator with one plain template and a death line far below its chain.
  void SetUp() override {
    GameFixture::SetUp();
    SpawnCamera();
    // Registered before the rig is spawned, because the generator's platform list names this
    // template.
    AddTemplate("test/plain", PlatformJson("Plain", 1.3f));
    rig_ = Spawn("test/death_line_rig", R"({ "name": "Rig", "children": [
        { "name": "Maker", "components": [ { "type": "PlatformMaker",
            "platforms": [ { "difficaltLvl": 0, "platform": "test/plain" } ] } ] },
        { "name": "Line", "position": [0, -20], "components": [
            { "type": "BoxCollider2D", "size": [12, 0.5], "isTrigger": true },
            { "type": "Destroyer", "platformMaker": "Rig/Maker" } ] } ] })");
    ASSERT_NE(rig_, nullptr);
    maker_ = E().Find("Rig/Maker")->GetComponent<PlatformMaker>();
    line_ = E().Find("Rig/Line");
    // This frame gives the generator its chain of 50. The tests count from there: one retirement
    // reads as 51 created with 50 still in the list.
    E().Frame();
    ASSERT_EQ(maker_->platformsInGame.size(), 50u);
  }

  platform::SceneObject* rig_ = nullptr;
  PlatformMaker* maker_ = nullptr;
  platform::SceneObject* line_ = nullptr;
};

TEST_F(DestroyerTest, APlatformReachingTheLineIsRetiredThroughTheGenerator) {
  // Handles rather than raw pointers: they turn false once their target is destroyed, which is how
  // the end of the test sees the removal.
  platform::Handle<Platform> low = maker_->platformsInGame.front();
  platform::Handle<platform::SceneObject> lowObject = &low->Object();
  low->Object().SetPosition(line_->Position());
  Steps(1);
  // One platform leaves the list and one is made for it: 50 - 1 + 1 = 50 in the game, 50 + 1 = 51
  // created.
  EXPECT_EQ(maker_->platformsInGame.size(), 50u);
  EXPECT_EQ(maker_->wasCreatedPlatforms, 51);
  for (const auto& p : maker_->platformsInGame) EXPECT_NE(p.Get(), low.Get());
  // Retired, it lingers and is not retired a second time while it stays on the line.
  Steps(100);
  // 100 steps of 0.02 s are 2 s on the line. The wait below brings the total to about 6.1 s, so
  // the removal must fall between those two moments.
  EXPECT_TRUE(lowObject);
  EXPECT_EQ(maker_->wasCreatedPlatforms, 51);
  RunSeconds(4.1);
  EXPECT_FALSE(lowObject);
}

// One object laid on the line: its layer, and whether it is gone once the delay has passed.
struct PassCase {
  const char* name;
  int layer;
  bool removed;
};

class DestroyerPassTest : public DestroyerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DestroyerPassTest, DeadObstaclesAreRemovedThreeSecondsLaterOthersPass) {
  const PassCase& c = GetParam();
  // The object has no tag and the same collider in every case, so only the layer can decide the
  // outcome.
  platform::Handle<platform::SceneObject> thing =
      Spawn("test/thing",
            R"({ "name": "Thing", "layer": )" + std::to_string(c.layer) +
                R"(, "components": [ { "type": "BoxCollider2D", "size": [0.6, 0.6] } ] })",
            line_->Position());
  ASSERT_TRUE(thing);
  Steps(1);
  // The checks at about 2.9 s and 3.1 s bracket the three-second delay. The last 2 s show that an
  // object which passed is not removed late either.
  RunSeconds(2.9);
  EXPECT_TRUE(thing);
  RunSeconds(0.2);
  EXPECT_EQ(!thing, c.removed);
  RunSeconds(2.0);
  EXPECT_EQ(!thing, c.removed);
  // Still the starting 50: none of these contacts, the platform layer included, made the generator
  // replace a platform.
  EXPECT_EQ(maker_->wasCreatedPlatforms, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyerPassTest,
    ::testing::Values(PassCase{"DeadObstacle", 9, true}, PassCase{"DefaultLayer", 0, false},
                      PassCase{"OtherLayer", 5, false},
                      // A platform-layer collider without a Platform on its parent.
                      PassCase{"PlatformLayerWithoutPlatform", 8, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- score ---------------------------------------------------------------------------------

struct BestScoreCase {
  const char* name;
  // Empty means the key is never written, which differs from a stored 0.
  std::optional<int32_t> stored;
  int32_t score;
  bool isNew;
};

class IsNewScoreTest : public GameFixture, public ::testing::WithParamInterface<BestScoreCase> {};

TEST_P(IsNewScoreTest, IsNewScoreOnlyWhenStrictlyGreater) {
  const BestScoreCase& c = GetParam();
  // With nothing stored the best score counts as 0, so a score of 0 is not new and 1 is.
  if (c.stored) store_.SetInt("SCORE_PREFIX", *c.stored);
  EXPECT_EQ(ScoreManager::IsNewScore(c.score), c.isNew);
  // The added 3 makes the new best differ from both the score and the stored value (10 and 9 give
  // 12), so a stale value cannot pass the two checks below.
  ScoreManager::SetMaxScore(c.score + 3);
  EXPECT_EQ(store_.GetInt("SCORE_PREFIX"), c.score + 3);
  EXPECT_EQ(ScoreManager::GetMaxScore(), c.score + 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsNewScoreTest,
                         ::testing::Values(BestScoreCase{"NoneStoredZero", std::nullopt, 0, false},
                                           BestScoreCase{"NoneStoredOne", std::nullopt, 1, true},
                                           BestScoreCase{"Below", 10, 9, false},
                                           BestScoreCase{"Equal", 10, 10, false},
                                           BestScoreCase{"Above", 10, 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScoreTextCase {
  const char* name;
  int32_t scoreBeforeResurrect;
  float maxScore;
  const char* text;
};

class ScoreTextTest : public GameFixture, public ::testing::WithParamInterface<ScoreTextCase> {};

TEST_P(ScoreTextTest, TheLiveTextShowsTheRunScoreDigits) {
  const ScoreTextCase& c = GetParam();
  // The text starts as "?", so a "0" can only come from the component's own update.
  platform::SceneObject* ui = Spawn("test/score_ui", R"({ "name": "Ui",
      "components": [ { "type": "UpdateScoreText", "scoreText": "Ui/Score" } ],
      "children": [ { "name": "Score", "components": [ { "type": "UiText", "text": "?" } ] } ] })");
  ASSERT_NE(ui, nullptr);
  // Both statics are set before the step, whose update reads them. For 30 and 12.7 the sum drops
  // its fraction and shows 42; -0.5 truncates to 0, with no minus sign.
  PlayerControll::scoreBeforeResurrect = c.scoreBeforeResurrect;
  PlayerControll::maxScore = c.maxScore;
  Steps(1);
  EXPECT_EQ(E().Find("Ui/Score")->GetComponent<platform::UiText>()->Text(), c.text);
  // The score function must agree with the text on the screen, digit for digit.
  EXPECT_EQ(std::to_string(ScoreManager::RunScore()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreTextTest,
                         ::testing::Values(ScoreTextCase{"Start", 0, 0.0f, "0"},
                                           ScoreTextCase{"HeightIsTruncated", 0, 12.99f, "12"},
                                           ScoreTextCase{"CarriedOverAfterResurrection", 30, 12.7f,
                                                         "42"},
                                           ScoreTextCase{"BelowTheStart", 0, -0.5f, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test

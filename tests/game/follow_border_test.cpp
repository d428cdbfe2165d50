// The camera follower and the wrap borders: following up only or both ways, the border
// offset of the launch, the wrap itself and the border registry.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/border.h"
#include "core/follow_obj.h"
#include "game_test_support.h"
#include "platform/physics2d.h"

namespace game_test {
namespace {

using platform::Vec2;
using platform::Vec3;

// --- FollowObj ---------------------------------------------------------------------------

struct FollowCase {
  const char* name;
  bool forbidenMoveDown;
  bool applyOffset;
  float followerStartY;
  float targetStartY;
  // Target heights, one a frame, each with the follower's height after that frame.
  std::vector<std::pair<float, float>> frames;
};

class FollowTest : public GameFixture, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, FollowsTheTargetsHeightAsItsFlagsSay) {
  const FollowCase& c = GetParam();
  platform::SceneObject* target = E().CreateObject("Target");
  target->SetPosition({-2, c.targetStartY, 0});
  platform::SceneObject* follower = E().CreateObject("Follower");
  follower->SetPosition({1.5f, c.followerStartY, -10});
  auto* f = follower->AddComponent<FollowObj>();
  f->forbidenMoveDown = c.forbidenMoveDown;
  f->applyOffset = c.applyOffset;
  f->objToFollow = target;
  for (size_t i = 0; i < c.frames.size(); ++i) {
    target->SetPosition({-2, c.frames[i].first, 0});
    E().Frame();
    EXPECT_FLOAT_EQ(follower->Position().y, c.frames[i].second) << "frame " << i;
    EXPECT_EQ(follower->Position().x, 1.5f);
    EXPECT_EQ(follower->Position().z, -10.0f);
  }
  EXPECT_FLOAT_EQ(f->offset, c.followerStartY - c.targetStartY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowTest,
    ::testing::Values(
        // offset 2. maxY is taken before each upward move, so after a climb of 1 a drop
        // of 0.5 is followed once; every further drop is not; a climb past the height
        // that maxY stands for moves it again.
        FollowCase{"UpOnly",
                   true,
                   false,
                   2,
                   0,
                   {{0, 2},
                    {1, 3},
                    {2, 4},
                    {1.5f, 3.5f},
                    {1, 3.5f},
                    {-3, 3.5f},
                    {1.9f, 3.5f},
                    {2.5f, 4.5f},
                    {3, 5}}},
        // maxY starts at 0: the follower waits until target y + offset exceeds 0.
        FollowCase{"UpOnlyWaitsForMaxYAtFirst",
                   true,
                   false,
                   -3,
                   -5,
                   {{-5, -3}, {-2.5f, -3}, {-2, -3}, {-1.5f, 0.5f}, {-1, 1}}},
        FollowCase{"BothWaysWithoutOffset",
                   false,
                   false,
                   2,
                   0,
                   {{0, 0}, {1, 1}, {3, 3}, {-4, -4}, {-1, -1}}},
        FollowCase{"BothWaysKeepingTheStartDistance",
                   false,
                   true,
                   2,
                   0,
                   {{0, 2}, {1, 3}, {3, 5}, {-4, -2}, {-1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Border ------------------------------------------------------------------------------

class BorderTest : public GameFixture {
 protected:
  // The screen edge of the game scene's camera (size 5 on the 540 x 960 view).
  static constexpr float kEdge = 5.0f * 540.0f / 960.0f;

  Border* FindBorder(const char* path) {
    platform::SceneObject* o = E().Find(path);
    return o ? o->GetComponent<Border>() : nullptr;
  }
};

TEST_F(BorderTest, TheOffsetIsComputedOncePerLaunchAndReusedByEveryGameScene) {
  // As at program start.
  Border::offset = 1.0f;
  Border::wasAddedWidthCorrection = false;
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    ASSERT_TRUE(E().LoadSceneNow("Game"));
    // The game's borders are 1 wide: half of it is added once.
    EXPECT_FLOAT_EQ(Border::offset, 1.5f);
    EXPECT_TRUE(Border::wasAddedWidthCorrection);
    ASSERT_FLOAT_EQ(Helpers::GetScreenBorderX(false), kEdge);
    EXPECT_FLOAT_EQ(E().Find("Main Camera/LeftBorder")->Position().x, -(kEdge + 1.5f));
    EXPECT_FLOAT_EQ(E().Find("Main Camera/RightBorder")->Position().x, kEdge + 1.5f);
  }
  // A border of another width made later in the launch changes nothing either.
  Spawn("test/wide_borders", R"({ "name": "Pair", "children": [
      { "name": "L", "position": [-1, 0], "components": [
          { "type": "BoxCollider2D", "size": [4, 10], "isTrigger": true },
          { "type": "Border", "otherBorder": "Pair/R" } ] },
      { "name": "R", "position": [1, 0], "components": [
          { "type": "BoxCollider2D", "size": [4, 10], "isTrigger": true },
          { "type": "Border", "otherBorder": "Pair/L" } ] } ] })");
  EXPECT_FLOAT_EQ(Border::offset, 1.5f);
  EXPECT_FLOAT_EQ(E().Find("Pair/L")->Position().x, -(kEdge + 1.5f));
}

TEST_F(BorderTest, AfterASecondLoadTheRegistryHoldsExactlyTheTwoNewBorders) {
  ASSERT_TRUE(E().LoadSceneNow("Game"));
  ASSERT_TRUE(E().LoadSceneNow("Game"));
  Border* left = FindBorder("Main Camera/LeftBorder");
  Border* right = FindBorder("Main Camera/RightBorder");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(PlatformMaker::borders.size(), 2u);
  EXPECT_EQ(PlatformMaker::borders[0].Get(), left);
  EXPECT_EQ(PlatformMaker::borders[1].Get(), right);
  const auto* maker = E().FindComponent<PlatformMaker>();
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(maker->GetBorder(true), left);
  EXPECT_EQ(maker->GetBorder(false), right);
  EXPECT_TRUE(left->IsThisBorderLeft());
  EXPECT_FALSE(right->IsThisBorderLeft());
}

struct WrapCase {
  const char* name;
  float vx;                 // the runner crosses the border on this side
  float expectedXFromEdge;  // x after the wrap, as a multiple of the edge, plus 0.6 inwards
};

class WrapTest : public BorderTest, public ::testing::WithParamInterface<WrapCase> {};

// A weightless runner shaped like the character drifts out of the screen; the game
// scene's camera and borders stand as in the game.
TEST_P(WrapTest, CrossingABorderPutsTheCharacterJustInsideTheOtherEdge) {
  const WrapCase& c = GetParam();
  ASSERT_NE(Spawn("test/view", R"({ "name": "View", "components": [
        { "type": "Camera", "orthographicSize": 5 } ],
      "children": [
        { "name": "LeftBorder", "position": [-3, 0, 10], "components": [
            { "type": "BoxCollider2D", "size": [1, 40], "isTrigger": true },
            { "type": "Border", "otherBorder": "View/RightBorder" } ] },
        { "name": "RightBorder", "position": [3, 0, 10], "components": [
            { "type": "BoxCollider2D", "size": [1, 40], "isTrigger": true },
            { "type": "Border", "otherBorder": "View/LeftBorder" } ] } ] })",
                  {0, 0, -10}),
            nullptr);
  platform::SceneObject* runner = Spawn("test/runner", R"({ "name": "Runner", "components": [
        { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": 0 } ],
      "children": [ { "name": "Shape", "tag": "PlayerShape", "components": [
            { "type": "BoxCollider2D", "size": [0.5, 0.9], "isTrigger": true } ] } ] })",
                                        {c.vx > 0 ? kEdge - 0.3f : -kEdge + 0.3f, 1.0f});
  ASSERT_NE(runner, nullptr);
  auto* body = runner->GetComponent<platform::Body2D>();
  const Vec2 v{c.vx, 0.75f};
  body->SetVelocity(v);

  const float e = Helpers::GetScreenBorderX(false);
  const float expected = c.expectedXFromEdge * e + (c.vx > 0 ? 0.6f : -0.6f);
  bool wrapped = false;
  for (int step = 1; step <= 100 && !wrapped; ++step) {
    const float before = runner->Position().x;
    const uint32_t stamp = runner->FindChild("Shape")->TeleportStamp();
    Steps(1);
    const float after = runner->Position().x;
    if ((before > 0) != (after > 0)) {
      wrapped = true;
      EXPECT_NEAR(after, expected, 1e-4f);
      EXPECT_NE(runner->FindChild("Shape")->TeleportStamp(), stamp)
          << "marked as a jump, so it is not drawn sliding across the screen";
      EXPECT_NEAR(runner->Position().y, 1.0f + 0.75f * 0.02f * step, 1e-4f);
      EXPECT_EQ(body->Velocity(), v);
    }
  }
  ASSERT_TRUE(wrapped);
  // Placed there, it does not reach the opposite trigger: it stays and drifts on.
  Steps(10);
  EXPECT_NEAR(runner->Position().x, expected + 10 * 0.02f * c.vx, 1e-3f);
  EXPECT_EQ(body->Velocity(), v);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapTest,
                         ::testing::Values(WrapCase{"OutOnTheRight", 3.0f, -1.0f},
                                           WrapCase{"OutOnTheLeft", -3.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class WrapTagTest : public BorderTest, public ::testing::WithParamInterface<const char*> {};

// A parentless-body object standing in the right border: only the "PlayerShape" tag
// makes the border move its parent.
TEST_P(WrapTagTest, OnlyThePlayersShapeIsWrapped) {
  const std::string tag = GetParam();
  Spawn("test/view", R"({ "name": "View", "components": [ { "type": "Camera" } ],
      "children": [
        { "name": "LeftBorder", "position": [-3, 0], "components": [
            { "type": "BoxCollider2D", "size": [1, 40], "isTrigger": true },
            { "type": "Border", "otherBorder": "View/RightBorder" } ] },
        { "name": "RightBorder", "position": [3, 0], "components": [
            { "type": "BoxCollider2D", "size": [1, 40], "isTrigger": true },
            { "type": "Border", "otherBorder": "View/LeftBorder" } ] } ] })",
        {0, 0, -10});
  const float x = E().Find("View/RightBorder")->Position().x;
  platform::SceneObject* crate = Spawn("test/crate_" + tag, R"({ "name": "Crate", "children": [
      { "name": "Box", "tag": ")" + tag + R"(", "components": [
          { "type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": true } ] } ] })",
                                       {x, 0});
  ASSERT_NE(crate, nullptr);
  Steps(1);
  if (tag == "PlayerShape") {
    EXPECT_NEAR(crate->Position().x, -Helpers::GetScreenBorderX(false) + 0.6f, 1e-5f);
  } else {
    EXPECT_EQ(crate->Position().x, x);
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, WrapTagTest,
                         ::testing::Values("PlayerShape", "PlayerJumpArea", "Player", "Untagged"));

}  // namespace
}  // namespace game_test

// Below the view there is nothing for the player: the game scene as shipped retires the
// platforms that leave the bottom of the view and ends the run of a character that falls
// out of it.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "boosters/booster_moving.h"
#include "core/constants.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "run_support.h"
#include "scenes/autopilot.h"

namespace run_test {
namespace {

class ViewFloorTest : public RunFixture {
 protected:
  static float ViewBottom() {
    const platform::Camera* cam = platform::Camera::Main();
    return cam ? cam->ViewBottom() : 0.0f;
  }
  static float ShapeBottom(const PlayerControll& p) {
    for (const platform::SceneObject* child : p.Object().Children())
      if (child->CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG))
        if (const auto* box = child->GetComponent<platform::BoxCollider2D>())
          return box->WorldBounds().min.y;
    return p.Object().Position().y;
  }
  static float TopOf(const Platform& p) {
    if (p.visiblePlatform)
      if (const auto* box = p.visiblePlatform->GetComponent<platform::BoxCollider2D>())
        return box->WorldBounds().max.y;
    return p.Object().Position().y;
  }

  // A lift's mover keeps the camera from its follower until the camera's return is over.
  bool LiftHasTheCamera() {
    for (const auto& m : E().FindComponent<PlayerControll>()->boosterMoving)
      if (m && m->IsMoving()) return true;
    return false;
  }

  // One fixed step of a fast fall: how far the camera or the body may run ahead of the
  // trigger test that acts on them.
  static constexpr float kStep = 0.25f;

  // Runs up to `frames` frames; counts the frames in which the character is alive below
  // the view and the platforms of the chain that lie below it. Returns whether she died.
  bool Watch(const PlayerControll& p, uint64_t frames) {
    const PlatformMaker* maker = E().FindComponent<PlatformMaker>();
    EXPECT_NE(maker, nullptr);
    const auto done = RunUntil(
        [&] {
          if (PlayerControll::playerState == PlayerState::Dead) return true;
          const float bottom = ViewBottom();
          if (ShapeBottom(p) < bottom - kStep) ++aliveBelow_;
          // While a lift has the camera it moves in steps of the follower's offset, and
          // the death line meets what a step left below at the next physics step.
          const bool lifted = PlayerControll::isLiftingUp || LiftHasTheCamera();
          // A blinking platform hidden while the view's bottom passed it is met by the
          // death line only once it shows again, at the next physics steps: it counts from
          // its third frame shown below the view.
          std::map<const Platform*, int> shownFor;
          if (maker)
            for (const auto& h : maker->platformsInGame)
              if (h) {
                const bool shown = !h->visiblePlatform || h->visiblePlatform->ActiveInHierarchy();
                shownFor[h.Get()] = shown ? shownFor_[h.Get()] + 1 : 0;
              }
          shownFor_ = std::move(shownFor);
          if (maker && !lifted)
            for (const auto& h : maker->platformsInGame)
              if (h && TopOf(*h) < bottom - kStep && shownFor_[h.Get()] > kShowLag)
                ++platformsBelow_;
          return false;
        },
        frames);
    return done.has_value();
  }
  int aliveBelow_ = 0, platformsBelow_ = 0;
  // Frames each platform of the chain has been shown in a row (never hidden: all of them).
  std::map<const Platform*, int> shownFor_;
  static constexpr int kShowLag = 2;
};

// Without input the character bounces where she is; with the autopilot she climbs. In
// both, whatever leaves the bottom of the view leaves the play.
TEST_F(ViewFloorTest, NothingBelowTheViewStaysInPlay) {
  for (const bool autoplay : {false, true}) {
    SCOPED_TRACE(autoplay ? "autopilot" : "no input");
    aliveBelow_ = platformsBelow_ = 0;
    std::unique_ptr<scenes::Autopilot> pilot;
    if (autoplay) pilot = std::make_unique<scenes::Autopilot>(E());
    PlayerControll* p = StartGame();
    ASSERT_NE(p, nullptr);
    Watch(*p, 60 * 60);
    EXPECT_EQ(aliveBelow_, 0) << "frames alive below the bottom of the view";
    EXPECT_EQ(platformsBelow_, 0) << "platforms below the view still in the chain";
    if (autoplay) {
      EXPECT_GT(PlayerControll::maxScore, 20.0f) << "she climbed";
    }
  }
}

TEST_F(ViewFloorTest, FallingOutOfTheViewEndsTheRun) {
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  // Nothing to land on: every platform of the chain is switched off. Invulnerable, so
  // that only the fall can end the run.
  for (const auto& h : E().FindComponent<PlatformMaker>()->platformsInGame)
    if (h) h->Object().SetActive(false);
  PlayerControll::isInvulnerability = true;
  ASSERT_TRUE(Watch(*p, 10 * 60)) << "still alive 10 s after the floor went";
  EXPECT_EQ(aliveBelow_, 0);
  EXPECT_NEAR(ShapeBottom(*p), ViewBottom(), kStep) << "died at the bottom edge";
}

}  // namespace
}  // namespace run_test

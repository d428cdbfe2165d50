// The layout of the climb in the shipped game scene, in every theme and over many seeds:
// every start, first or resurrected, has a platform under the granny (left alone she
// lives on), and the platforms of a freshly made stretch never overlap one another,
// the side walls or the screen's edge, moving ones over their whole path.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "level/bird_destroy.h"
#include "level/moveing.h"
#include "meta/game_scenes_manager.h"
#include "platform/render/sprite_renderer.h"
#include "run_support.h"
#include "scenes/autopilot.h"

namespace run_test {
namespace {

using platform::Bounds2D;
using platform::Vec2;

class ClimbLayoutTest : public RunFixture {
 protected:
  void TearDown() override {
    GameScenesManager::themeOfThisLaunch.reset();
    RunFixture::TearDown();
  }
  const PlatformMaker& Maker() {
    const PlatformMaker* m = E().FindComponent<PlatformMaker>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

// The art box of a platform's visible part where it is now: its renderer's size at its
// scale, centred on it.
std::optional<Bounds2D> ArtNow(const Platform& p) {
  const platform::SceneObject* v = p.visiblePlatform.Get();
  if (!v || !v->ActiveInHierarchy()) return std::nullopt;
  const auto* r = v->GetComponent<platform::SpriteRenderer>();
  if (!r) return std::nullopt;
  const Vec2 half{r->size.x * v->LossyScale().x * 0.5f, r->size.y * v->LossyScale().y * 0.5f};
  return Bounds2D{v->Position().xy() - half, v->Position().xy() + half};
}

bool Overlap(const Bounds2D& a, const Bounds2D& b) {
  return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

std::string Describe(const Platform& p, const Bounds2D& b) {
  const Moveing* m = p.Object().GetComponent<Moveing>();
  return p.Object().Name() + (m ? " moving from " + std::to_string(m->PosBeforeMoveing().x) + " by " + std::to_string(m->distance) : "") + " [" + std::to_string(b.min.x) + ", " + std::to_string(b.min.y) +
         " .. " + std::to_string(b.max.x) + ", " + std::to_string(b.max.y) + "]";
}

TEST_F(ClimbLayoutTest, EveryStartHasAPlatformUnderTheGrannyAndLeftAloneSheLives) {
  for (const SceneName theme : kThemes) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      for (const bool resurrected : {false, true}) {
        SCOPED_TRACE(std::string(NameOf(theme)) + " seed " + std::to_string(seed) +
                     (resurrected ? " resurrected" : " first start"));
        Relaunch(seed);
        GameScenesManager::themeOfThisLaunch = theme;
        if (resurrected) {
          // What a finished rescue ad leaves for the reloaded scene.
          PlayerControll::isResurrect = true;
          PlatformMaker::isResurrect = true;
          PlayerControll::maxScore = 40;
        }
        PlayerControll* p = StartGame();
        ASSERT_NE(p, nullptr);
        // Under her opening jump, which tops out some 2 units above where she starts.
        const float x = p->Object().Position().x, apex = p->Object().Position().y + 2.0f;
        bool under = false;
        for (const auto& h : Maker().platformsInGame)
          if (const std::optional<Bounds2D> art = ArtNow(*h))
            under |= art->max.y < apex && art->min.x < x && art->max.x > x;
        EXPECT_TRUE(under);
        E().RunFrames(4 * 60);
        EXPECT_EQ(PlayerControll::playerState, PlayerState::Alive);
      }
    }
  }
}

TEST_F(ClimbLayoutTest, AFreshStretchNeverOverlapsItselfTheWallsOrTheScreenEdge) {
  for (const SceneName theme : kThemes) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      SCOPED_TRACE(std::string(NameOf(theme)) + " seed " + std::to_string(seed));
      Relaunch(seed);
      GameScenesManager::themeOfThisLaunch = theme;
      ASSERT_NE(StartGame(), nullptr);
      scenes::Autopilot pilot(E());
      const float wall = Maker().wallWidth;
      ASSERT_GT(wall, 0.0f);
      int failures = 0;
      // Forty seconds of climbing make some 50 more platforms, moving ones among them;
      // a look every sixth of a second sees the moving ones all along their paths.
      for (int look = 0; look < 240 && failures < 5; ++look) {
        E().RunFrames(10);
        if (PlayerControll::playerState == PlayerState::Dead) break;
        const float left = Helpers::GetScreenBorderX(true) + wall;
        const float right = Helpers::GetScreenBorderX(false) - wall;
        std::vector<std::pair<const Platform*, Bounds2D>> arts;
        for (const auto& h : Maker().platformsInGame) {
          // A bird that has carried her falls away through whatever lies below.
          if (!h) continue;
          if (const BirdDestroy* bird = h->Object().GetComponent<BirdDestroy>(); bird && bird->Used())
            continue;
          if (const std::optional<Bounds2D> art = ArtNow(*h)) arts.emplace_back(h.Get(), *art);
        }
        for (size_t i = 0; i < arts.size(); ++i) {
          const auto& [p, a] = arts[i];
          if (a.min.x < left - 1e-3f || a.max.x > right + 1e-3f) {
            ADD_FAILURE() << "into a wall: " << Describe(*p, a);
            ++failures;
          }
          for (size_t j = i + 1; j < arts.size(); ++j)
            if (Overlap(a, arts[j].second)) {
              ADD_FAILURE() << "overlap: " << Describe(*p, a) << " and "
                            << Describe(*arts[j].first, arts[j].second);
              ++failures;
            }
        }
      }
      EXPECT_GT(Maker().wasCreatedPlatforms, 80);
    }
  }
}

// High in the climb, where every growth of the level is at its most (the reach between
// platforms too), the chain stays climbable: every platform lies within an ordinary
// jump's rise above the one before it, unless that one is a booster (which throws higher).
TEST_F(ClimbLayoutTest, AtTheGrowthsMostEveryPlatformStaysWithinAJumpOfTheOneBefore) {
  for (const SceneName theme : kThemes) {
    SCOPED_TRACE(NameOf(theme));
    Relaunch(3);
    GameScenesManager::themeOfThisLaunch = theme;
    PlayerControll* player = StartGame();
    ASSERT_NE(player, nullptr);
    const float g = std::abs(E().Physics().Gravity().y * player->rb->GravityScale());
    const float rise = player->jumpHeight * player->jumpHeight / (2 * g);
    PlatformMaker* maker = E().FindComponent<PlatformMaker>();
    ASSERT_NE(maker, nullptr);
    maker->wasCreatedPlatforms = 1000;  // level 100
    ASSERT_GT(maker->reachGrowth.At(maker->GetDifficaltyLvl()), 0.0f);
    int ordinary = 0;
    for (int i = 0; i < 120; ++i) {
      const Platform* anchor = maker->LastPlatform();
      ASSERT_NE(anchor, nullptr);
      const bool jumpsOff = anchor->canJump;
      const float anchorY = anchor->Object().Position().y;
      maker->DestroyPlatform(maker->platformsInGame.front().Get());
      const Platform* made = maker->LastPlatform();
      ASSERT_NE(made, nullptr);
      if (!jumpsOff) continue;
      ++ordinary;
      EXPECT_LT(made->Object().Position().y - anchorY, rise)
          << "platform " << maker->wasCreatedPlatforms << " (" << made->Object().Name() << ")";
    }
    EXPECT_GT(ordinary, 90);
  }
}

}  // namespace
}  // namespace run_test

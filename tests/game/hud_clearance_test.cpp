// The in-game interface hides nothing that can kill: over seeded climbs in every theme, a
// read-out at the top has a see-through backing whenever an armed danger lies under it
// (and an opaque one again once it has gone), and the falling danger's sign never lies
// under a read-out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/hud_clearance.h"
#include "meta/game_scenes_manager.h"
#include "obstacles/brick.h"
#include "obstacles/kill_obj.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_image.h"
#include "run_support.h"
#include "scenes/autopilot.h"

namespace run_test {
namespace {

using platform::Bounds2D;
using platform::Vec2;

bool Overlap(const Bounds2D& a, const Bounds2D& b) {
  return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

std::optional<Bounds2D> ArtOf(const platform::SceneObject& o) {
  const auto* r = o.GetComponentInChildren<platform::SpriteRenderer>();
  if (!r || !o.ActiveInHierarchy()) return std::nullopt;
  const platform::SceneObject& at = r->Object();
  const Vec2 half{r->size.x * at.LossyScale().x * 0.5f, r->size.y * at.LossyScale().y * 0.5f};
  return Bounds2D{at.Position().xy() - half, at.Position().xy() + half};
}

// The alpha its backing draws with.
float Backing(const platform::UiElement& e) {
  const auto* image = e.Object().GetComponent<platform::UiImage>();
  return image ? image->color.a : -1.0f;
}

class HudClearanceTest : public RunFixture, public ::testing::WithParamInterface<SceneName> {
 protected:
  void TearDown() override {
    GameScenesManager::themeOfThisLaunch.reset();
    RunFixture::TearDown();
  }
};

TEST_P(HudClearanceTest, NoArmedDangerOrFallingSignIsHiddenUnderAReadout) {
  GameScenesManager::themeOfThisLaunch = GetParam();
  ASSERT_NE(StartGame(), nullptr);
  scenes::Autopilot pilot(E());
  int under = 0, signsSeen = 0, clearedAgain = 0;
  std::vector<bool> wasSeeThrough(3, false);
  // Two minutes of climbing, restarts included, looked at after every frame of a run.
  for (int frame = 0; frame < 120 * 60; ++frame) {
    E().Frame();
    if (E().SceneName() != "Game" || PlayerControll::playerState == PlayerState::Dead) continue;
    const HudClearance* hud = E().FindComponent<HudClearance>();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->readouts.size(), 3u);
    if (!hud->Object().ActiveInHierarchy()) continue;
    std::vector<Bounds2D> dangers, signs;
    for (const platform::SceneObject* o : E().FindWithTag("Fire")) {
      const KillObj* k = o->GetComponent<KillObj>();
      const auto* box = o->GetComponent<platform::BoxCollider2D>();
      if (o->ActiveInHierarchy() && k && k->canKill && box) dangers.push_back(box->WorldBounds());
      if (const Brick* b = o->GetComponent<Brick>(); b && b->wisualDangerous)
        if (const std::optional<Bounds2D> art = ArtOf(*b->wisualDangerous)) signs.push_back(*art);
    }
    signsSeen += !signs.empty();
    for (size_t i = 0; i < hud->readouts.size(); ++i) {
      const platform::UiElement* e = hud->readouts[i].Get();
      ASSERT_NE(e, nullptr);
      const std::optional<Bounds2D> covers = HudClearance::WorldBox(*e);
      ASSERT_TRUE(covers);
      bool hidden = false;
      for (const Bounds2D& d : dangers) hidden |= Overlap(d, *covers);
      if (hidden) {
        ++under;
        EXPECT_LE(Backing(*e), hud->seeThroughAlpha + 1e-6f)
            << e->Object().Path() << " hides a danger at frame " << frame;
      } else if (wasSeeThrough[i] && Backing(*e) == 1.0f) {
        ++clearedAgain;
      }
      wasSeeThrough[i] = hidden;
      for (const Bounds2D& s : signs)
        EXPECT_FALSE(Overlap(s, *covers))
            << "a falling danger's sign under " << e->Object().Path() << " at frame " << frame
            << " by " << covers->min.y - s.max.y;
    }
  }
  // The climb brought dangers under the read-outs, and signs, so the checks above bit.
  EXPECT_GT(under, 0);
  EXPECT_GT(clearedAgain, 0);
  EXPECT_GT(signsSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, HudClearanceTest,
                         ::testing::ValuesIn(kThemes),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace run_test

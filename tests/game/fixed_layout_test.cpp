// A fixed climb (the day's, a challenge) is the same climb for every player: the same
// platforms, dangers, boosters and coins in the same places whatever the granny, the
// input, the session's own seed and the shape of the screen. An ordinary climb is the design's, where the granny
// and the throws move the layout (the control case below shows the fault it mends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "boosters/i_booster.h"
#include "level/layout_source.h"
#include "level/moveing.h"
#include "meta/climb_mode.h"
#include "meta/game_scenes_manager.h"
#include "meta/shop_managers.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "run_support.h"
#include "scenes/autopilot.h"

namespace run_test {
namespace {

// One thing the generator made: what it is and where it was put.
struct Item {
  std::string kind;
  float x = 0, y = 0;
  auto Key() const { return std::tie(y, x, kind); }
  bool operator==(const Item& o) const { return Key() == o.Key(); }
  bool operator<(const Item& o) const { return Key() < o.Key(); }
};

std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << i.kind << " at (" << i.x << ", " << i.y << ")";
}

// The art of an object and its children: which template it was made from, whatever name
// the generator gave it.
std::string ArtOf(const platform::SceneObject& o) {
  std::string art;
  if (const auto* r = o.GetComponent<platform::SpriteRenderer>()) art += r->sprite;
  for (const platform::SceneObject* c : o.Children()) art += "|" + ArtOf(*c);
  return art;
}

// Rounded so that the same place made on another frame compares equal.
float Rounded(float v) { return std::round(v * 1e4f) / 1e4f; }

struct Climb {
  std::vector<Item> items;
  float top = 0;  // the highest platform made
  bool died = false;
};

struct RunCase {
  const char* name;
  uint32_t sessionSeed;  // the launch's own seed (--seed; a player's clock)
  PlayerTypeId granny;
  bool autopilot;        // else she is left alone, bouncing on her first platform
  int viewWidth = platform::Screen::kDefaultWidth;  // the window, in pixels
  int viewHeight = platform::Screen::kDefaultHeight;
  bool rescued = false;  // the climb's second life, after the rescue ad
};

class FixedLayoutTest : public RunFixture {
 protected:
  void TearDown() override {
    GameScenesManager::themeOfThisLaunch.reset();
    platform::Screen::SetWindowSize(platform::Screen::kDefaultWidth,
                                    platform::Screen::kDefaultHeight);
    RunFixture::TearDown();
  }

  // A fresh launch on `c`'s seed with its granny, then one climb of up to `seconds`;
  // records what the generator made, each thing once, where it was first seen (a moving
  // platform where it started).
  Climb Play(const RunCase& c, const ClimbMode& mode, double seconds) {
    engine_->DestroyAllObjects();
    engine_->RemoveFrameListener(&ticker_);
    ResetRunStatics();
    platform::SeedPolicy::Fix(c.sessionSeed);
    engine_.reset();
    engine_ =
        std::make_unique<platform::Engine>(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    engine_->AddFrameListener(&ticker_);
    platform::Screen::SetWindowSize(c.viewWidth, c.viewHeight);
    store_.Clear();
    store_.SetInt(OpenedKey(c.granny), 1);
    store_.SetInt("ActivePlayerTypeId", static_cast<int32_t>(c.granny));
    ClimbMode::Current() = mode;
    if (c.rescued) {
      // What a finished rescue ad leaves for the reloaded scene.
      PlayerControll::isResurrect = true;
      PlatformMaker::isResurrect = true;
      PlayerControll::maxScore = 40;
    }
    if (!mode.FixedLayout()) GameScenesManager::themeOfThisLaunch = SceneName::Hospital;

    Climb climb;
    std::map<const platform::SceneObject*, platform::Handle<platform::SceneObject>> seen;
    auto note = [&](platform::SceneObject& o, const std::string& kind, platform::Vec3 at) {
      if (auto it = seen.find(&o); it != seen.end() && it->second.Get() == &o) return;
      seen[&o] = platform::Handle<platform::SceneObject>(&o);
      climb.items.push_back({kind, Rounded(at.x), Rounded(at.y)});
    };
    auto look = [&] {
      const auto* maker = E().FindComponent<PlatformMaker>();
      if (!maker) return;
      for (const auto& h : maker->platformsInGame) {
        if (!h) continue;
        platform::SceneObject& o = h->Object();
        const Moveing* m = o.GetComponent<Moveing>();
        const IBooster* booster = o.GetComponentInChildren<IBooster>(true);
        const platform::Vec3 at = m ? m->PosBeforeMoveing() : o.Position();
        note(o, "platform " + ArtOf(o) + (booster ? " booster" : "") + (m ? " moving" : ""), at);
        climb.top = std::max(climb.top, at.y);
      }
      for (const char* tag : {"Fire", "FallingObst", "Coin"})
        for (platform::SceneObject* o : E().FindWithTag(tag))
          if (!o->Parent()) note(*o, std::string(tag) + " " + ArtOf(*o), o->Position());
    };

    EXPECT_NE(StartGame(), nullptr);
    look();
    std::unique_ptr<scenes::Autopilot> pilot;
    if (c.autopilot) pilot = std::make_unique<scenes::Autopilot>(E());
    for (int frame = 0; frame < seconds * 60; ++frame) {
      E().Frame();
      look();
      if (PlayerControll::playerState == PlayerState::Dead) {
        climb.died = true;
        break;
      }
    }
    return climb;
  }

  // What both climbs made below the lower of their tops (less the reach of the last
  // placements), in order of height.
  static std::pair<std::vector<Item>, std::vector<Item>> Common(Climb a, Climb b) {
    const float below = std::min(a.top, b.top) - 2.5f;
    auto cut = [below](std::vector<Item>& v) {
      std::erase_if(v, [below](const Item& i) { return i.y >= below; });
      std::sort(v.begin(), v.end());
    };
    cut(a.items);
    cut(b.items);
    return {a.items, b.items};
  }
};

TEST_F(FixedLayoutTest, TheSameSeedMakesTheSameClimbWhateverTheGrannyTheInputAndTheSession) {
  ClimbMode daily;
  daily.kind = ClimbKind::Daily;
  daily.seed = 0x5eed1234u;
  daily.theme = "Hospital";
  daily.day = 20822;

  const RunCase reference{"nurse, autopilot, session 11", 11, PlayerTypeId::GrannyNurse, true};
  const Climb first = Play(reference, daily, 40);
  ASSERT_GT(first.items.size(), 80u) << "the reference climb made too little to compare";

  const RunCase others[] = {
      {"damn granny, autopilot, session 12", 12, PlayerTypeId::GrandmaDamn, true},
      {"halloween granny, autopilot, session 13", 13, PlayerTypeId::GrannyHalloween, true},
      {"military, left alone, session 14", 14, PlayerTypeId::Military, false},
      // A tablet sees a wider view than a phone; the climb is the phones'.
      {"nurse on a 3:4 tablet, autopilot, session 15", 15, PlayerTypeId::GrannyNurse, true, 1536,
       2048},
  };
  for (const RunCase& c : others) {
    SCOPED_TRACE(c.name);
    const Climb other = Play(c, daily, 40);
    const auto [a, b] = Common(first, other);
    ASSERT_GT(a.size(), c.autopilot ? 80u : 40u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "item " << i;
    EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Daily);
  }

  // The theme is the climb's, whatever the shop holds.
  EXPECT_EQ(GameScenesManager::GetChoosedScene(), SceneName::Hospital);
}

TEST_F(FixedLayoutTest, ARescuedClimbGoesOnWithALayoutOfItsOwnTheSameForEveryone) {
  ClimbMode daily;
  daily.kind = ClimbKind::Daily;
  daily.seed = 0x5eed1234u;
  daily.theme = "Sky";
  // The chain made as the scene starts (50 platforms and what stands near them).
  const Climb start = Play({"start", 21, PlayerTypeId::GrannyNurse, false}, daily, 0.1);
  const Climb nurse =
      Play({"rescued nurse", 22, PlayerTypeId::GrannyNurse, false, 540, 960, true}, daily, 0.1);
  const Climb damn =
      Play({"rescued damn", 23, PlayerTypeId::GrandmaDamn, true, 540, 960, true}, daily, 0.1);
  ASSERT_GT(nurse.items.size(), 50u);
  EXPECT_EQ(Common(nurse, damn).first, Common(nurse, damn).second);
  EXPECT_NE(Common(start, nurse).first, Common(start, nurse).second);
}

TEST_F(FixedLayoutTest, AnOrdinaryClimbOfOneSessionSeedIsMovedByTheGrannyAndHerThrows) {
  // The design's climb, kept as it was: the shared source also draws the Damn granny's
  // shells, and a new platform is placed from where a moving one is at that moment, so
  // the same session seed gives another layout once the two climbs part.
  const Climb nurse = Play({"nurse", 12, PlayerTypeId::GrannyNurse, true}, ClimbMode{}, 90);
  const Climb damn = Play({"damn granny", 12, PlayerTypeId::GrandmaDamn, true}, ClimbMode{}, 90);
  const auto [a, b] = Common(nurse, damn);
  ASSERT_GT(a.size(), 40u);
  EXPECT_NE(a, b);
}

TEST(LayoutSourceSeeds, EachLoadOfAClimbAndEachClimbHasItsOwnPair) {
  const LayoutSource::Seeds start = LayoutSource::SeedsFor(7, 0);
  EXPECT_NE(start.choices, start.places);
  for (const auto& [seed, load] : {std::pair{7u, 1u}, {8u, 0u}, {6u, 0u}, {7u, 2u}}) {
    const LayoutSource::Seeds other = LayoutSource::SeedsFor(seed, load);
    EXPECT_NE(other.choices, start.choices) << seed << "/" << load;
    EXPECT_NE(other.places, start.places) << seed << "/" << load;
  }
}

}  // namespace
}  // namespace run_test

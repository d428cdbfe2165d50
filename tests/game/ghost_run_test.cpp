// The ghost in the game scene: which track a run races (the theme's best, the day's, a
// challenge's), where each run is kept (at its death, after a rescue, when given up),
// the switch, the fade at the track's end, and that none of it changes a run: the seeded
// summaries are the same with the ghost on, off or absent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ghost/ghost_runner.h"
#include "ghost/ghost_source.h"
#include "level/show_active_lvl.h"
#include "meta/climb_mode.h"
#include "meta/game_scenes_manager.h"
#include "platform/ads/ads_ticker.h"
#include "platform/ads/house_ads.h"
#include "platform/store/memory_store.h"
#include "run_support.h"
#include "scenes/autopilot.h"
#include "scenes/run_monitor.h"

namespace run_test {
namespace {

using platform::Handle;
using ::testing::HasSubstr;

// A track in `theme` from the start upwards: one unit a second, `seconds` long.
GhostTrack Climbed(const std::string& theme, int32_t score, float seconds,
                   const std::string& granny = "GrannySky") {
  GhostTrack t;
  t.theme = theme;
  t.granny = granny;
  t.score = score;
  t.height = static_cast<float>(score);
  for (int i = 0; i * 0.1f <= seconds + 1e-4f; ++i)
    t.samples.push_back({i * 0.1f, 0.3f * static_cast<float>(i % 5), -1.0f + i * 0.1f});
  return t;
}

class GhostRunTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    GhostShelf::Install(&shelf_);
  }
  void TearDown() override {
    RunFixture::TearDown();
    GhostShelf::Install(nullptr);
    ClimbMode::Current() = ClimbMode{};
  }
  GhostRunner* Ghost() const { return engine_->FindComponent<GhostRunner>(); }
  std::string Theme() const {
    const ShowActiveLvl* lvl = engine_->FindComponent<ShowActiveLvl>();
    return lvl ? std::string(NameOf(lvl->ActiveSceneName())) : "";
  }
  std::optional<GhostTrack> Kept(const std::string& name) {
    std::string error;
    std::optional<GhostTrack> t = Ghost::ReadKept(shelf_, name, &error);
    EXPECT_EQ(error, "");
    return t;
  }
  // Runs `seconds` of play that no danger ends, then the death at `height`; `diedAt` is
  // where she was at the death.
  void PlayThenDie(float seconds, float height, platform::Vec3* diedAt = nullptr) {
    PlayerControll::isInvulnerability = true;
    E().RunSeconds(seconds);
    ASSERT_EQ(PlayerControll::playerState, PlayerState::Alive);
    PlayerControll::isInvulnerability = false;
    PlayerControll::maxScore = height;
    if (diedAt) *diedAt = Player()->Object().Position();
    Player()->IsDead(false);
    E().Frame();
  }
  bool NewRunSince(const Handle<PlayerControll>& old) const { return !old && Player() != nullptr; }

  MemoryGhostShelf shelf_;
};

TEST_F(GhostRunTest, ABetterRunIsKeptAndRacedByTheNextAndAWorseOneIsNot) {
  // The theme's name is the scene's choice; the first run finds no ghost.
  StartGame();
  const std::string name = Ghost::BestTrackName(Theme());
  E().Frame();
  EXPECT_FALSE(GhostRunner::Raced());
  EXPECT_FALSE(Ghost()->Shown());
  platform::Vec3 diedAt;
  PlayThenDie(3, 42.5f, &diedAt);
  std::optional<GhostTrack> kept = Kept(name);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->score, 42);
  EXPECT_FLOAT_EQ(kept->height, 42.5f);
  EXPECT_EQ(kept->theme, Theme());
  EXPECT_EQ(kept->granny, std::string(NameOf(Player()->playerId)));
  // Ten samples a second of play, ending where she died.
  EXPECT_NEAR(static_cast<double>(kept->samples.size()), 31, 2);
  EXPECT_NEAR(kept->samples.back().t, 3.0, 0.05);
  EXPECT_NEAR(kept->samples.back().x, diedAt.x, 0.01);
  EXPECT_NEAR(kept->samples.back().y, diedAt.y, 0.01);

  // The next run races it, with its granny's look and its score beside her.
  ButtonAt(kRestartButton)->Click();
  E().Frame();
  E().Frame();
  ASSERT_TRUE(GhostRunner::Raced());
  EXPECT_EQ(GhostRunner::Raced()->score, 42);
  EXPECT_TRUE(Ghost()->Shown());
  EXPECT_EQ(Ghost()->Label(), "Best 42");
  const std::string look(NameOf(Player()->playerId));
  EXPECT_TRUE(ActiveAt("Ghost/" + look));
  EXPECT_FALSE(ActiveAt("Ghost/" + std::string(look == "GrannySky" ? "Default" : "GrannySky")));
  // A worse run leaves the best as it was.
  PlayThenDie(1, 10.2f);
  EXPECT_EQ(Kept(name)->score, 42);
  EXPECT_NEAR(Kept(name)->samples.back().t, 3.0, 0.05);
}

TEST_F(GhostRunTest, TheGhostFollowsItsTrackStopsAtItsEndAndFades) {
  const std::string theme = "Hospital";
  GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
  shelf_.kept[Ghost::BestTrackName(theme)] = EncodeGhostTrack(Climbed(theme, 77, 1.0f, "GrandmaDamn"));
  StartGame();
  GameScenesManager::themeOfThisLaunch.reset();
  PlayerControll::isInvulnerability = true;
  ASSERT_TRUE(GhostRunner::Raced());
  E().RunSeconds(0.5);
  GhostRunner* g = Ghost();
  EXPECT_TRUE(g->Shown());
  EXPECT_TRUE(ActiveAt("Ghost/GrandmaDamn"));
  const float t = GhostRunner::Recorder().Clock();
  EXPECT_NEAR(g->Place().y, -1.0f + t, 1e-3) << "on the track at the run's clock";
  EXPECT_EQ(g->Strength(), 1.0f);
  const auto* look = E().Find("Ghost/GrandmaDamn")->GetComponent<platform::SpriteRenderer>();
  EXPECT_FLOAT_EQ(look->color.a, g->alpha);
  // Past the end she stands where the track ended and fades over fadeSeconds.
  E().RunSeconds(1.1);
  EXPECT_TRUE(g->Shown());
  EXPECT_NEAR(g->Place().y, 0.0f, 1e-3);
  EXPECT_GT(g->Strength(), 0.0f);
  EXPECT_LT(g->Strength(), 0.6f);
  EXPECT_NEAR(look->color.a, g->alpha * g->Strength(), 1e-6);
  E().RunSeconds(g->fadeSeconds);
  EXPECT_FALSE(g->Shown());
  EXPECT_FALSE(ActiveAt("Ghost/GrandmaDamn"));
}

TEST_F(GhostRunTest, AGhostAboveTheViewIsToldAtItsTop) {
  GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
  GhostTrack ahead = Climbed("Hospital", 300, 30);
  // From a second on she is 40 units up, far above any view.
  for (GhostSample& s : ahead.samples)
    if (s.t >= 1.0f) s.y += 40;
  shelf_.kept[Ghost::BestTrackName("Hospital")] = EncodeGhostTrack(ahead);
  StartGame();
  GameScenesManager::themeOfThisLaunch.reset();
  PlayerControll::isInvulnerability = true;
  E().RunSeconds(0.5);
  EXPECT_TRUE(Ghost()->Shown());
  EXPECT_FALSE(Ghost()->Above());
  E().RunSeconds(1);
  EXPECT_TRUE(Ghost()->Shown());
  EXPECT_TRUE(Ghost()->Above());
}

TEST_F(GhostRunTest, TheSwitchTakesTheGhostAwayAtOnceAndBringsItBack) {
  GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
  shelf_.kept[Ghost::BestTrackName("Hospital")] = EncodeGhostTrack(Climbed("Hospital", 77, 30));
  StartGame();
  GameScenesManager::themeOfThisLaunch.reset();
  PlayerControll::isInvulnerability = true;
  E().Frame();
  EXPECT_TRUE(Ghost()->Shown());
  store_.SetInt("Ghost", 0);
  E().Frame();
  EXPECT_FALSE(Ghost()->Shown());
  EXPECT_FALSE(ActiveAt("Ghost/GrannySky"));
  store_.SetInt("Ghost", 1);
  E().Frame();
  EXPECT_TRUE(Ghost()->Shown());
  EXPECT_EQ(store_.Writes("Ghost"), 2) << "the ghost writes no setting";
}

TEST_F(GhostRunTest, ARescuedRunGoesOnWithItsTrackAndItsGhost) {
  UseAds(platform::AdsMode::Finish);
  GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
  shelf_.kept[Ghost::BestTrackName("Hospital")] = EncodeGhostTrack(Climbed("Hospital", 20, 60));
  StartGame();
  PlayThenDie(1.5, 30.4f);
  const GhostTrack firstLife = GhostRunner::Recorder().Track();
  const float clockAtDeath = GhostRunner::Recorder().Clock();
  ASSERT_EQ(Kept(Ghost::BestTrackName("Hospital"))->score, 30) << "kept at the death already";
  const Handle<PlayerControll> old(Player());
  ButtonAt(kResurrectButton)->Click();
  ASSERT_TRUE(RunUntil([&] { return NewRunSince(old); }, 12 * 60));
  E().Frame();
  GameScenesManager::themeOfThisLaunch.reset();
  ASSERT_EQ(PlayerControll::scoreBeforeResurrect, 30);
  // The same ghost as before the death (not the run's own track, kept since).
  ASSERT_TRUE(GhostRunner::Raced());
  EXPECT_EQ(GhostRunner::Raced()->score, 20);
  // The clock stood still between the death and the rescue, and the track goes on from
  // its first life, higher by the score carried over.
  EXPECT_NEAR(GhostRunner::Recorder().Clock(), clockAtDeath, 0.05);
  PlayThenDie(1, 5.3f);
  const std::optional<GhostTrack> kept = Kept(Ghost::BestTrackName("Hospital"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->score, 35);
  ASSERT_GT(kept->samples.size(), firstLife.samples.size());
  const size_t n = firstLife.samples.size();
  EXPECT_NEAR(kept->samples[n - 1].t, firstLife.samples.back().t, 1e-3);
  EXPECT_GT(kept->samples[n].t, firstLife.samples.back().t);
  EXPECT_GT(kept->samples[n].y, 25.0f) << "the second life starts at the carried height";
  EXPECT_NEAR(kept->samples.back().t, clockAtDeath + 1.0, 0.05);
}

TEST_F(GhostRunTest, ARunGivenUpIsKeptAsAnEndedRun) {
  StartGame();
  const std::string name = Ghost::BestTrackName(Theme());
  PlayerControll::isInvulnerability = true;
  E().RunSeconds(2);
  PlayerControll::maxScore = 12.7f;
  ButtonAt(kPauseButton)->Click();
  ButtonAt(kPauseHomeButton)->Click();
  ASSERT_TRUE(RunUntil([&] { return E().SceneName() == "MainMenu"; }, 10));
  const std::optional<GhostTrack> kept = Kept(name);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->score, 12);
  EXPECT_NEAR(kept->samples.back().t, 2.0, 0.05);
}

// Which track a climb races, and under which name its runs are kept.
TEST_F(GhostRunTest, TheClimbDecidesTheGhostAndWhereItsRunsAreKept) {
  struct Case {
    const char* what;
    ClimbKind kind;
    const char* label;
    const char* keptAs;  // "" : not kept
  };
  const Case cases[] = {
      {"daily", ClimbKind::Daily, "Today 9", "daily-20822.ncghost"},
      {"challenge", ClimbKind::Challenge, "Friend 9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shelf_.kept.clear();
    const std::string best = Ghost::BestTrackName("Hospital");
    shelf_.kept[best] = EncodeGhostTrack(Climbed("Hospital", 500, 30));
    shelf_.kept["daily-20821.ncghost"] = EncodeGhostTrack(Climbed("Hospital", 600, 30));
    shelf_.kept["daily-20822.ncghost"] = EncodeGhostTrack(Climbed("Hospital", 9, 30));
    ClimbMode::Current() = ClimbMode{c.kind, 77, "Hospital", 20822};
    Ghost::SetChallengeTrack(Climbed("Hospital", 9, 30, "Military"));
    GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
    StartGame();
    GameScenesManager::themeOfThisLaunch.reset();
    E().Frame();
    ASSERT_TRUE(GhostRunner::Raced());
    EXPECT_EQ(GhostRunner::Raced()->score, 9);
    EXPECT_EQ(Ghost()->Label(), c.label);
    EXPECT_EQ(ActiveAt("Ghost/Military"), c.kind == ClimbKind::Challenge);
    PlayThenDie(1, 50.2f);
    EXPECT_EQ(Kept(best)->score, 500) << "the ordinary best is the ordinary climb's";
    if (*c.keptAs) {
      EXPECT_EQ(Kept(c.keptAs)->score, 50);
      EXPECT_FALSE(shelf_.kept.count("daily-20821.ncghost")) << "one day's best is kept";
    } else {
      EXPECT_EQ(Kept("daily-20822.ncghost")->score, 9);
      EXPECT_EQ(shelf_.kept.size(), 3u);
    }
    E().DestroyAllObjects();
    GhostRunner::ResetRun();
  }
}

TEST_F(GhostRunTest, ADamagedOrForeignKeptTrackShowsNoGhostAndIsNotLost) {
  const std::string name = Ghost::BestTrackName("Hospital");
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"damaged", EncodeGhostTrack(Climbed("Hospital", 80, 9)).substr(0, 40), "cut short"},
      {"foreign", "{\"settings\": 1}", "not a ghost track"},
      {"another theme's", EncodeGhostTrack(Climbed("Sky", 80, 9)), "climbed in Sky"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shelf_.kept.clear();
    shelf_.kept[name] = c.bytes;
    GameScenesManager::themeOfThisLaunch = SceneName::Hospital;
    platform::LogCapture log;
    StartGame();
    GameScenesManager::themeOfThisLaunch.reset();
    E().Frame();
    EXPECT_FALSE(GhostRunner::Raced());
    EXPECT_FALSE(Ghost()->Shown());
    EXPECT_TRUE(log.ContainsError(name)) << "the file is named";
    EXPECT_TRUE(log.ContainsError(c.fault));
    PlayThenDie(1, 3.5f);
    if (std::string(c.what) == "another theme's") {
      EXPECT_EQ(Kept(name)->score, 80) << "a readable track of a better run stays";
    } else {
      EXPECT_EQ(Kept(name)->score, 3);
      EXPECT_EQ(shelf_.kept[name + ".unreadable"], c.bytes);
    }
    E().DestroyAllObjects();
    GhostRunner::ResetRun();
  }
}

// --- a run is the same with the ghost or without ------------------------------------

struct Launched {
  std::vector<std::string> summaries;
  int framesShown = 0;
  std::optional<GhostTrack> keptAfter;
};

constexpr uint64_t kFrames = 60 * 100;

// One launch at the game scene with the autopilot restarting after each death, on
// `settings`, with `shelf` installed (none: no ghost can show, nothing is kept).
Launched Launch(uint32_t seed, SceneName theme, const platform::StoredValues& settings,
                MemoryGhostShelf* shelf) {
  scenes::RegisterSceneComponents();
  ResetRunStatics();
  platform::SeedPolicy::Fix(seed);
  GameScenesManager::themeOfThisLaunch = theme;
  GhostShelf::Install(shelf);
  platform::MemoryStore store(settings);
  platform::Store::ScopedCurrent current(store);
  platform::HouseAds ads(platform::AdsMode::Finish);
  platform::AdsService::SetCurrent(&ads);
  Launched out;
  {
    platform::Engine engine({NC_TEST_ASSETS, 1.0f / 60.0f});
    platform::AdsTicker ticker;
    engine.AddFrameListener(&ticker);
    ads.Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
    EXPECT_TRUE(engine.LoadSceneNow("Game"));
    scenes::Autopilot autopilot(engine);
    scenes::RunMonitor monitor(engine, seed);
    for (uint64_t i = 0; i < kFrames; ++i) {
      engine.Frame();
      const GhostRunner* g = engine.FindComponent<GhostRunner>();
      if (g && g->Shown()) ++out.framesShown;
    }
    for (const scenes::RunSummary& s : monitor.Finished())
      out.summaries.push_back(scenes::FormatRunSummary(s));
    if (monitor.InRun()) out.summaries.push_back(scenes::FormatRunSummary(monitor.Current()));
    engine.DestroyAllObjects();
    engine.RemoveFrameListener(&ticker);
  }
  if (shelf) {
    std::string error;
    out.keptAfter = Ghost::ReadKept(*shelf, Ghost::BestTrackName(NameOf(theme)), &error);
  }
  GhostShelf::Install(nullptr);
  platform::AdsService::SetCurrent(nullptr);
  platform::SeedPolicy::Release();
  GameScenesManager::themeOfThisLaunch.reset();
  ResetRunStatics();
  return out;
}

struct SameRunCase {
  uint32_t seed;
  SceneName theme;
};

class GhostLeavesTheRunAlone : public ::testing::TestWithParam<SameRunCase> {};

TEST_P(GhostLeavesTheRunAlone, SameSummariesWithTheGhostAbsentOnOrOff) {
  const std::string theme(NameOf(GetParam().theme));
  // A kept track of another climb in this theme, which every run here beats.
  const std::string kept = EncodeGhostTrack(Climbed(theme, 1, 90, "GrannyFairy"));
  auto shelfWithTrack = [&] {
    MemoryGhostShelf s;
    s.kept[Ghost::BestTrackName(theme)] = kept;
    return s;
  };
  const Launched absent = Launch(GetParam().seed, GetParam().theme, {}, nullptr);
  MemoryGhostShelf onShelf = shelfWithTrack();
  const Launched on = Launch(GetParam().seed, GetParam().theme, {}, &onShelf);
  MemoryGhostShelf offShelf = shelfWithTrack();
  const Launched off =
      Launch(GetParam().seed, GetParam().theme, {{"Ghost", int32_t{0}}}, &offShelf);

  ASSERT_GE(absent.summaries.size(), 2u) << "a death and a run after it";
  EXPECT_THAT(absent.summaries.front(), HasSubstr("end=death"));
  EXPECT_EQ(on.summaries, absent.summaries);
  EXPECT_EQ(off.summaries, absent.summaries);
  EXPECT_EQ(absent.framesShown, 0);
  EXPECT_GT(on.framesShown, 60 * 30) << "the ghost raced";
  EXPECT_EQ(off.framesShown, 0);
  // Off, the ghost is not drawn, but the runs are kept all the same.
  ASSERT_TRUE(on.keptAfter);
  ASSERT_TRUE(off.keptAfter);
  EXPECT_GT(on.keptAfter->score, 1);
  EXPECT_EQ(EncodeGhostTrack(*off.keptAfter), EncodeGhostTrack(*on.keptAfter));
}

INSTANTIATE_TEST_SUITE_P(SeedsAndThemes, GhostLeavesTheRunAlone,
                         ::testing::Values(SameRunCase{20240612, SceneName::Hospital},
                                           SameRunCase{9, SceneName::Sky},
                                           SameRunCase{3, SceneName::Halloween}),
                         [](const auto& info) {
                           return std::string(NameOf(info.param.theme)) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace run_test

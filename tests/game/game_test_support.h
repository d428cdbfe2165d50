#pragma once
// Shared scaffolding of the game tests: a headless engine on the game's assets with an
// in-memory settings store, the reset of the run state that the game keeps in statics,
// and small rigs built from inline templates.
//
// Statics: the controller's run state, the generator's flags and border registry, the
// coin and bonus counters and the event bus survive from one test to the next in this
// process. Every fixture starts from their program-start values (ResetGameStatics), except
// Border::offset and Border::wasAddedWidthCorrection, which stand for one launch: tests
// read Border::offset as it is, and the one test of the per-launch correction resets both
// itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ads/pre_game_bonuses.h"
#include "boosters/coin_bonus.h"
#include "core/helpers.h"
#include "core/play_events.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "ghost/ghost_runner.h"
#include "ghost/ghost_source.h"
#include "level/i_after_jump.h"
#include "level/layout_source.h"
#include "level/platform_maker.h"
#include "meta/climb_mode.h"
#include "meta/music_bg_manager.h"
#include "meta/settings_page.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "scenes/register.h"

namespace game_test {

// Counts the jumps made off the platform it sits on (on a platform's root).
class AfterJumpProbe : public platform::Component, public IAfterJump {
 public:
  int calls = 0;
  void ActionAfterJump() override { ++calls; }
};

// Marks a template so that its copies can be told apart (the generator renames copies).
class TemplateMarker : public platform::Component {
 public:
  int id = 0;
  static void DeclareFields(platform::FieldList<TemplateMarker>& f) {
    f.Add("id", &TemplateMarker::id);
  }
};

inline void RegisterTestComponents() {
  scenes::RegisterSceneComponents();
  auto& r = platform::ComponentRegistry::Global();
  r.Register<AfterJumpProbe>("TestAfterJumpProbe");
  r.Register<TemplateMarker>("TestTemplateMarker");
}

// The program-start values of the run state kept in statics (Border's per-launch values
// excepted, see above).
inline void ResetGameStatics() {
  PlayerControll::scoreBeforeResurrect = 0;
  PlayerControll::maxScore = 0;
  PlayerControll::offsetForChandeBorder = 0.6f;
  PlayerControll::playerState = PlayerState::Alive;
  PlayerControll::xPos = 0;
  PlayerControll::isInvulnerability = false;
  PlayerControll::isResurrect = false;
  PlayerControll::amountOfDeath = 0;
  PlayerControll::isLiftingUp = false;
  PlayerControll::needResetBonuses = true;
  PlatformMaker::isResurrect = false;
  PlatformMaker::borders.clear();
  CoinBonus::pickUpedPerSession = 0;
  PreGameBonuses::moneyPercentsBonus = 0;
  PreGameBonuses::scorePercentsBonus = 0;
  SettingsPage::defaultSensetivityVal = 0.5f;
  MusicBGManager::loaded = false;
  ClimbMode::Current() = ClimbMode{};
  LayoutSource::Reset();
  Radio::Radio::ClearAllForTests();
  PlayEvents::ClearAllForTests();
  GhostRunner::ResetRun();
  Ghost::SetChallengeTrack(std::nullopt);
}

// A headless engine on the game's assets, a fresh in-memory store as the current one,
// and fixed seeds. The seed is fixed before the engine exists, because the engine seeds
// its own random source when it is made.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kSeed = 4242;

  void SetUp() override {
    RegisterTestComponents();
    ResetGameStatics();
    platform::SeedPolicy::Fix(kSeed);
    engine_ =
        std::make_unique<platform::Engine>(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
  }
  void TearDown() override {
    engine_.reset();
    platform::SeedPolicy::Release();
    Radio::Radio::ClearAllForTests();
  }

  platform::Engine& E() { return *engine_; }

  // Adds the template `{ "object": <objectJson> }` under `path`.
  const platform::Template* AddTemplate(const std::string& path, const std::string& objectJson) {
    return E().GetContent().AddTemplateFromText(path, "{ \"object\": " + objectJson + " }");
  }
  // Adds the template and places one copy of it at `at`.
  platform::SceneObject* Spawn(const std::string& path, const std::string& objectJson,
                               platform::Vec3 at = {}) {
    const platform::Template* tpl = AddTemplate(path, objectJson);
    EXPECT_NE(tpl, nullptr);
    return tpl ? E().Instantiate(*tpl, at) : nullptr;
  }
  // A main camera at the origin; with size 8 the 540 x 960 view spans x from -4.5 to 4.5.
  platform::SceneObject* SpawnCamera(float orthographicSize = 5.0f) {
    return Spawn("test/camera",
                 R"({ "name": "Camera", "components": [
        { "type": "Camera", "orthographicSize": )" +
                     std::to_string(orthographicSize) + R"( } ] })",
                 {0, 0, -10});
  }
  // Runs `n` frames of exactly one fixed step (0.02 s) each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) E().Frame(E().GetTime().fixedDeltaTime);
  }
  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void RunSeconds(double seconds) { E().RunSeconds(seconds); }
  // Runs frames of 1/60 s while `holds` (checked before each frame), at most `seconds`
  // worth of them; false when it still holds then, so that a test waiting for something
  // that never comes fails instead of hanging.
  template <class Pred>
  bool RunWhile(Pred holds, double seconds) {
    for (uint64_t left = static_cast<uint64_t>(seconds * 60.0 + 0.5); holds(); --left) {
      if (left == 0) return false;
      E().Frame();
    }
    return true;
  }

  platform::MemoryStore store_;
  platform::Store::ScopedCurrent scopedStore_{store_};
  std::unique_ptr<platform::Engine> engine_;
};

// A platform template as the game's: Platform on the root, the visible part on layer 8
// with a box collider `width` wide. `extraRootComponents` are appended to the root's list.
inline std::string PlatformJson(const std::string& name, float width,
                                const std::string& extraRootComponents = "") {
  const std::string w = std::to_string(width);
  return R"({ "name": ")" + name + R"(", "components": [
      { "type": "Platform", "visiblePlatform": ")" +
         name + R"(/Visible" })" + (extraRootComponents.empty() ? "" : ", " + extraRootComponents) +
         R"( ],
    "children": [ { "name": "Visible", "layer": 8, "components": [
      { "type": "BoxCollider2D", "size": [)" +
         w + R"(, 0.2] } ] } ] })";
}

}  // namespace game_test

#pragma once
// Scaffolding of the whole-run tests: the game scene as shipped, on a headless engine
// with a fixed seed, a settings store that counts its writes, and the house ads fed the
// unscaled clock at the start of every frame as the application does.
//
// The run state the game keeps in statics survives from one test to the next in this
// process, so every fixture puts it back to its program-start values first
// (ResetRunStatics), the per-launch border correction included: each test then sees a
// game scene as a fresh launch does.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/pre_game_bonuses.h"
#include "game_test_support.h"
#include "boosters/coin_bonus.h"
#include "core/border.h"
#include "core/constants.h"
#include "core/game_ui.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "level/platform_maker.h"
#include "meta/settings_page.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_text.h"
#include "scenes/register.h"

namespace run_test {

// A store in memory that also counts the set operations per key, so a test can tell
// "wrote the same value again" from "wrote nothing", and keeps what a persistent store
// would hold after each of its writes (a set outside a batch, or the end of a batch that
// set something), so a test can step a kill through every write of one action.
class CountingStore final : public platform::Store {
 public:
  void SetInt(const std::string& key, int32_t value) override {
    ++writes_[key];
    values_.SetInt(key, value);
    Changed();
  }
  int32_t GetInt(const std::string& key) const override { return values_.GetInt(key); }
  void SetFloat(const std::string& key, float value) override {
    ++writes_[key];
    values_.SetFloat(key, value);
    Changed();
  }
  float GetFloat(const std::string& key) const override { return values_.GetFloat(key); }
  bool HasKey(const std::string& key) const override { return values_.HasKey(key); }

  int Writes(const std::string& key) const {
    const auto it = writes_.find(key);
    return it == writes_.end() ? 0 : it->second;
  }
  int TotalWrites() const {
    int n = 0;
    for (const auto& [key, count] : writes_) n += count;
    return n;
  }
  // Forgets every value, as a fresh install.
  void Clear() {
    values_ = platform::MemoryStore();
    writes_.clear();
  }
  // The stored value of `key`, if any.
  std::optional<platform::StoredValue> Value(const std::string& key) const {
    const auto it = values_.Values().find(key);
    if (it == values_.Values().end()) return std::nullopt;
    return it->second;
  }
  // The values after each write so far, oldest first: what a kill right after that write
  // would leave on disk.
  const std::vector<platform::MemoryStore>& Kept() const { return kept_; }

 protected:
  void BeginBatch() override { ++depth_; }
  void EndBatch() override {
    if (--depth_ > 0 || !batched_) return;
    batched_ = false;
    kept_.push_back(values_);
  }

 private:
  void Changed() {
    if (depth_ > 0) {
      batched_ = true;
    } else {
      kept_.push_back(values_);
    }
  }

  platform::MemoryStore values_;
  std::map<std::string, int> writes_;
  std::vector<platform::MemoryStore> kept_;
  int depth_ = 0;
  bool batched_ = false;
};

// The program-start values of every static the run touches: the climb's, and the
// per-launch border values and the coins' goal besides.
inline void ResetRunStatics() {
  game_test::ResetGameStatics();
  Border::offset = 1.0f;
  Border::wasAddedWidthCorrection = false;
  GameUi::staticMoneyImage = {};
}

// Gives the current ads service the run's unscaled clock at the input stage of every
// frame, as the application's main loop does; ad results therefore arrive at the start
// of a frame.
class AdsTicker final : public platform::FrameListener {
 public:
  void OnInput(platform::Engine& e) override {
    platform::AdsService::Current().Tick(e.GetTime().unscaledTime);
  }
};

// Counts the raises of one parameterless event of the bus (subscribe with Listen).
struct EventCounter {
  int count = 0;
  void On() { ++count; }
  void Listen(Radio::Event<>& event) { event.Add(this, &EventCounter::On); }
};

// Records each death event with the run's score at that moment (before the death's
// bonuses are settled).
struct DeathRecorder {
  std::vector<int32_t> scores;
  int Count() const { return static_cast<int>(scores.size()); }
  void On(PlayerControll&) { scores.push_back(ScoreManager::RunScore()); }
  void Listen() { Radio::Radio::AddOnPlayerIsDead(this, &DeathRecorder::On); }
};

// Records every money event.
struct MoneyRecorder {
  std::vector<int32_t> balances;
  void On(Currency, int32_t amount) { balances.push_back(amount); }
  void Listen() { Radio::Radio::AddOnUpdateMoneyValueHandler(this, &MoneyRecorder::On); }
};

// A headless engine on the shipped assets with a counting store and house ads (finish
// mode unless a test swaps them with UseAds), started at unscaled time 0 so that an ad
// is ready one second into the test.
class RunFixture : public ::testing::Test {
 protected:
  // A seed whose climb keeps the character alive through the first seconds (tests wait
  // for an ad to be ready before they end the run themselves).
  static constexpr uint32_t kSeed = 20240612;
  static constexpr uint64_t kFrameCap = 60 * 60;  // one minute of 1/60 s frames

  void SetUp() override {
    scenes::RegisterSceneComponents();
    ResetRunStatics();
    platform::SeedPolicy::Fix(kSeed);
    engine_ =
        std::make_unique<platform::Engine>(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    engine_->AddFrameListener(&ticker_);
    UseAds(platform::AdsMode::Finish);
  }
  void TearDown() override {
    engine_->DestroyAllObjects();
    engine_->RemoveFrameListener(&ticker_);
    engine_.reset();
    platform::AdsService::SetCurrent(nullptr);
    ads_.reset();
    platform::SeedPolicy::Release();
    ResetRunStatics();
  }

  // Replaces the ads service; it is initialised at once, as the application does at
  // start-up, so an ad is ready one second of unscaled time later.
  void UseAds(platform::AdsMode mode) {
    auto next = std::make_unique<platform::HouseAds>(mode);
    next->Tick(E().GetTime().unscaledTime);
    if (next->IsSupported())
      next->Initialize(Vantorel::Constants::GAME_AD_ID(), Vantorel::Constants::AD_IS_TEST());
    platform::AdsService::SetCurrent(next.get());
    ads_ = std::move(next);
  }

  platform::Engine& E() { return *engine_; }
  platform::HouseAds& Ads() { return *ads_; }

  // A fresh launch with `seed` fixed, as `--seed` gives one: the run's statics reset and a
  // new engine (the old one goes first: it is the current engine till it goes).
  void Relaunch(uint32_t seed) {
    engine_->DestroyAllObjects();
    engine_->RemoveFrameListener(&ticker_);
    ResetRunStatics();
    platform::SeedPolicy::Fix(seed);
    engine_.reset();
    engine_ =
        std::make_unique<platform::Engine>(platform::EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    engine_->AddFrameListener(&ticker_);
  }

  // Loads the game scene and runs its first frame, in which the run starts.
  PlayerControll* StartGame() {
    EXPECT_TRUE(E().LoadSceneNow("Game"));
    E().Frame();
    PlayerControll* p = Player();
    EXPECT_NE(p, nullptr);
    return p;
  }
  PlayerControll* Player() const { return engine_->FindComponent<PlayerControll>(); }
  GameUi* Ui() const { return engine_->FindComponent<GameUi>(); }

  platform::Button* ButtonAt(const std::string& path) const {
    platform::SceneObject* o = engine_->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<platform::Button>() : nullptr;
  }
  std::string TextAt(const std::string& path) const {
    platform::SceneObject* o = engine_->Find(path);
    EXPECT_NE(o, nullptr) << path;
    const platform::UiText* t = o ? o->GetComponent<platform::UiText>() : nullptr;
    return t ? t->Text() : std::string("<no text at ") + path + ">";
  }
  bool ActiveAt(const std::string& path) const {
    platform::SceneObject* o = engine_->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveInHierarchy();
  }

  // Runs frames until `done` holds (checked after each frame) or `cap` frames ran.
  // Returns the number of frames run, or nullopt when the cap was reached.
  std::optional<uint64_t> RunUntil(const std::function<bool()>& done, uint64_t cap = kFrameCap) {
    for (uint64_t i = 1; i <= cap; ++i) {
      E().Frame();
      if (done()) return i;
    }
    return std::nullopt;
  }

  // A tap on the middle of a UI object, through the engine's pointer input: pressed in
  // one frame, released in the next.
  void TapAt(const std::string& path) {
    platform::SceneObject* o = engine_->Find(path, false);
    ASSERT_NE(o, nullptr) << path << " is not shown";
    const auto* ui = o->GetComponent<platform::UiElement>();
    ASSERT_NE(ui, nullptr) << path;
    const platform::Vec2 at = ui->ViewRect().Center();
    const uint64_t f = E().GetTime().frameCount;
    E().Script().Pointer(f + 1, at, true);
    E().Script().Pointer(f + 2, at, false);
    E().RunFrames(2);
  }

  // Presses and releases a key over the next two frames and runs a third.
  void PressKey(platform::Key k) {
    const uint64_t f = E().GetTime().frameCount;
    E().Script().KeyDown(f + 1, k);
    E().Script().KeyUp(f + 2, k);
    E().RunFrames(3);
  }

  CountingStore store_;
  platform::Store::ScopedCurrent scopedStore_{store_};
  AdsTicker ticker_;
  // Listeners a test may subscribe; they outlive the scene's teardown.
  DeathRecorder deaths_;
  MoneyRecorder money_;
  EventCounter counter_;
  EventCounter otherCounter_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::HouseAds> ads_;
};

// Paths of the game scene's interface.
inline constexpr const char* kDeadMenu = "Ui/DeadMenu";
inline constexpr const char* kPauseMenu = "Ui/PauseMenu";
inline constexpr const char* kGameMenu = "Ui/GameMenu";
inline constexpr const char* kScoreResult = "Ui/DeadMenu/Panel/ScoreResult";
inline constexpr const char* kBonusResult = "Ui/DeadMenu/Panel/BonusResult";
inline constexpr const char* kCongratulation = "Ui/DeadMenu/Panel/Congratulation";
inline constexpr const char* kRestartButton = "Ui/DeadMenu/Panel/RestartButton";
inline constexpr const char* kBonusButton = "Ui/DeadMenu/Panel/BonusButton";
inline constexpr const char* kResurrectButton = "Ui/DeadMenu/Panel/ResurrectButton";
inline constexpr const char* kDeadHomeButton = "Ui/DeadMenu/Panel/HomeButton";
inline constexpr const char* kPauseButton = "Ui/GameMenu/PauseButton";
inline constexpr const char* kContinueButton = "Ui/PauseMenu/Panel/ContinueButton";
inline constexpr const char* kPauseHomeButton = "Ui/PauseMenu/Panel/HomeButton";

}  // namespace run_test

// The music manager on the shipped scenes with a real mixer (CTest runs SDL's dummy
// audio driver, which plays in real time and keeps every source's state meaningful):
// one manager for the application, the theme music through a run's events, the jump
// sound's draw, and the sounds that play whatever the music switch says. Each test runs
// twice: with every clip synthesised at load, and synthesised on the worker thread as
// the game's launch does, the clips arriving whenever the worker has them: the game's
// logic must not depend on when they do.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boosters/bank.h"
#include "feedback/feedback_layer.h"
#include "feedback/run_stats_text.h"
#include "ghost/ghost_runner.h"
#include "meta/challenge_menu.h"
#include "meta/music_bg_manager.h"
#include "meta/shop_managers.h"
#include "meta/sound_effects.h"
#include "obstacles/weapon.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source_component.h"
#include "platform/ui/toggle.h"
#include "run_support.h"

namespace run_test {
namespace {

using platform::AudioSourceComponent;

enum class Synthesis { AtLoad, InTheBackground };

// Hands the clips the worker finished to the mixer once a frame, as the launch does.
class AudioPump final : public platform::FrameListener {
 public:
  platform::AudioSystem* audio = nullptr;
  void OnInput(platform::Engine&) override {
    if (audio) audio->Update();
  }
};

class MusicTest : public RunFixture, public ::testing::WithParamInterface<Synthesis> {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    platform::AudioOptions options;
    options.assetsDir = NC_TEST_ASSETS;
    options.backgroundSynthesis = GetParam() == Synthesis::InTheBackground;
    audio_ = std::make_unique<platform::AudioSystem>(options);
    ASSERT_FALSE(audio_->IsSilent()) << "the dummy driver should always open";
    platform::SetCurrentAudioSystem(audio_.get());
    pump_.audio = audio_.get();
    E().AddFrameListener(&pump_);
  }
  void TearDown() override {
    E().RemoveFrameListener(&pump_);
    E().DestroyAllObjects();
    platform::SetCurrentAudioSystem(nullptr);
    audio_.reset();
    RunFixture::TearDown();
  }

  std::vector<MusicBGManager*> Managers() const {
    std::vector<MusicBGManager*> out;
    for (platform::SceneObject* root : engine_->Roots())
      if (!root->IsDestroyed())
        if (auto* m = root->GetComponent<MusicBGManager>()) out.push_back(m);
    return out;
  }
  AudioSourceComponent* Source(const std::string& path) const {
    platform::SceneObject* o = engine_->Find("Music/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<AudioSourceComponent>() : nullptr;
  }
  AudioSourceComponent* Theme() const { return MusicBGManager::Kept()->bgAudioSource.Get(); }
  void SetMusicSwitch(bool on) {
    store_.SetInt("NeedPlayBGMusic", on ? 1 : 0);
    MusicBGManager::MusicSwitchChanged();
  }

  std::unique_ptr<platform::AudioSystem> audio_;
  AudioPump pump_;
};

TEST_P(MusicTest, TheFirstManagerIsKeptAcrossLoadsAndLaterCopiesRemoveThemselves) {
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().Frame();
  ASSERT_EQ(Managers().size(), 1u);
  MusicBGManager* first = Managers()[0];
  EXPECT_TRUE(first->Object().SurvivesLoads());
  EXPECT_EQ(MusicBGManager::Kept(), first);

  for (const char* scene : {"Settings", "Game", "MainMenu", "PreGameBonuses", "MainMenu"}) {
    ASSERT_TRUE(E().LoadSceneNow(scene)) << scene;
    E().Frame();
    const std::vector<MusicBGManager*> managers = Managers();
    ASSERT_EQ(managers.size(), 1u) << scene;
    EXPECT_EQ(managers[0], first) << scene;
    // One subscription: a copy that removed itself left nothing on the bus. The game
    // scene's feedback layer, death menu account, ghost and challenge menu listen to the
    // death as well.
    const size_t feedbackListeners = (E().FindComponent<FeedbackLayer>() ? 1u : 0u) +
                                     (E().FindComponent<RunStatsText>() ? 1u : 0u) +
                                     (E().FindComponent<GhostRunner>() ? 1u : 0u) +
                                     (E().FindComponent<ChallengeMenu>() ? 1u : 0u);
    EXPECT_EQ(Radio::Radio::DeathListenerCount(), 1u + feedbackListeners) << scene;
    EXPECT_EQ(Radio::Radio::OnNeedPlayJumpSound.Count(), 1u) << scene;
  }
}

TEST_P(MusicTest, ThemeMusicFollowsTheRunAndTheSwitch) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool playing;
    bool paused;
    float volume;  // < 0: not checked
  };
  // Each step acts, then the theme source must read as listed.
  const std::vector<Step> steps = {
      {"run start", [&] { StartGame(); }, true, false, 1.0f},
      {"pause menu", [&] { Ui()->StratPause(); }, false, true, 1.0f},
      {"pause closed", [&] { Ui()->ContinueGame(); }, true, false, 1.0f},
      {"death", [&] { Player()->IsDead(true); }, true, false, -1.0f},
      {"one second of the fade", [&] { E().RunSeconds(1.0); }, true, false, 0.5f},
      {"the fade's end", [&] { E().RunSeconds(1.1); }, true, false, 0.0f},
      {"restart during a fade",
       [&] {
         StartGame();
         Player()->IsDead(true);
         E().RunSeconds(0.5);
         Ui()->LoadGame();
         E().RunFrames(2);  // the load, then the new run's start
       },
       true, false, 1.0f},
      {"home",
       [&] {
         ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
         E().Frame();
       },
       false, true, -1.0f},
      {"switch off", [&] { SetMusicSwitch(false); }, false, false, -1.0f},
      {"run start, switched off", [&] { StartGame(); }, false, false, -1.0f},
      {"pause, switched off",
       [&] {
         Ui()->StratPause();
         Ui()->ContinueGame();
       },
       false, false, -1.0f},
      {"death, switched off",
       [&] {
         Player()->IsDead(true);
         E().RunSeconds(0.5);
       },
       false, false, -1.0f},
      {"switch on, next run",
       [&] {
         SetMusicSwitch(true);
         StartGame();
       },
       true, false, 1.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    ASSERT_NE(MusicBGManager::Kept(), nullptr);
    AudioSourceComponent* theme = Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->IsPlaying(), s.playing);
    EXPECT_EQ(theme->IsPaused(), s.paused);
    if (s.volume >= 0) {
      EXPECT_NEAR(std::max(theme->Volume(), 0.0f), s.volume, 0.02f);
    }
  }
  EXPECT_FALSE(MusicBGManager::Kept()->Fading());
}

// A restart or a rescue goes straight from one run to the next: the theme loop goes on
// where it was; a run begun from a menu starts it from bar 1.
TEST_P(MusicTest, AQuickRestartGoesOnWithTheLoopAMenuStartsItAfresh) {
  StartGame();
  const int plays = Theme()->PlayCount();
  E().RunSeconds(3.0);
  Player()->IsDead(true);
  E().RunSeconds(1.0);
  Ui()->LoadGame();
  E().RunFrames(2);
  EXPECT_TRUE(Theme()->IsPlaying());
  EXPECT_NEAR(Theme()->Volume(), 1.0f, 0.02f);
  EXPECT_EQ(Theme()->PlayCount(), plays);
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().Frame();
  StartGame();
  EXPECT_TRUE(Theme()->IsPlaying());
  EXPECT_EQ(Theme()->PlayCount(), plays + 1);
}

TEST_P(MusicTest, TheThemeInUseChoosesTheMusicAndAShopChangeSwitchesIt) {
  StartGame();
  MusicBGManager* m = MusicBGManager::Kept();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Theme(), Source("Themes/Hospital"));
  EXPECT_TRUE(Theme()->IsPlaying());
  ShopLvlManager::OpenNewImage(SceneName::Hell);
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hell));
  // Switched at once, started with the next run only.
  EXPECT_EQ(Theme(), Source("Themes/Hell"));
  EXPECT_FALSE(Source("Themes/Hospital")->IsActiveAndEnabled());
  EXPECT_FALSE(Theme()->IsPlaying());
  StartGame();
  EXPECT_TRUE(Theme()->IsPlaying());
  EXPECT_FALSE(Source("Themes/Hospital")->IsPlaying());

  // A theme chosen again after a death's fade plays at its full volume, not at the
  // silence the fade left it in.
  Player()->IsDead(true);
  E().RunSeconds(2.5);
  EXPECT_LE(Theme()->Volume(), 0.0f);
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hospital));
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hell));
  StartGame();
  EXPECT_TRUE(Theme()->IsPlaying());
  EXPECT_FLOAT_EQ(Theme()->Volume(), 1.0f);
}

TEST_P(MusicTest, MenusPlayTheMenuLoopOnFromScreenToScreenAndTheSwitchActsAtOnce) {
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().Frame();
  AudioSourceComponent* menu = Source("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsPlaying());
  ASSERT_TRUE(E().LoadSceneNow("Settings"));
  E().Frame();
  EXPECT_TRUE(menu->IsPlaying());

  // The settings page's own toggle: off silences at once, on brings the menu loop back.
  platform::Toggle* toggle =
      E().Find("Settings/Page/Panel/MusicRow/MusicToggle")->GetComponent<platform::Toggle>();
  ASSERT_NE(toggle, nullptr);
  toggle->SetIsOn(false);
  EXPECT_FALSE(menu->IsPlaying());
  toggle->SetIsOn(true);
  EXPECT_TRUE(menu->IsPlaying());

  StartGame();
  EXPECT_FALSE(menu->IsPlaying());
  EXPECT_TRUE(Theme()->IsPlaying());
}

TEST_P(MusicTest, EachJumpPlaysTheSoundDrawnFromTheGeneratorsSource) {
  StartGame();
  MusicBGManager* m = MusicBGManager::Kept();
  ASSERT_EQ(m->platformJumpSound.size(), 3u);
  // The draw is the shared generator's next integer: replay it on a copy of its seed.
  PlatformMaker::random = std::make_unique<platform::GameRandom>(99);
  platform::GameRandom replay(99);
  std::vector<int> seen(3, 0);
  for (int jump = 0; jump < 30; ++jump) {
    for (const auto& s : m->platformJumpSound) s->Stop();
    Radio::Radio::NeedPlayJumpSound();
    const int expected = replay.Next(0, 3);
    ++seen[static_cast<size_t>(expected)];
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(m->platformJumpSound[static_cast<size_t>(i)]->IsPlaying(), i == expected)
          << "jump " << jump << ", sound " << i;
  }
  for (int count : seen) EXPECT_GT(count, 0);

  // Before any game scene has made the shared generator, a jump still sounds.
  PlatformMaker::random.reset();
  for (const auto& s : m->platformJumpSound) s->Stop();
  Radio::Radio::NeedPlayJumpSound();
  int playing = 0;
  for (const auto& s : m->platformJumpSound) playing += s->IsPlaying() ? 1 : 0;
  EXPECT_EQ(playing, 1);
}

TEST_P(MusicTest, EffectsCoinsAndClicksSoundWhateverTheMusicSwitchSays) {
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().Frame();
  SetMusicSwitch(false);
  // A payment in the shop or a coin: the money event plays the coin once.
  Bank::PickUpCoin(Currency::Silver, 5, true);
  EXPECT_TRUE(Source("Coin")->IsPlaying());
  // A click on any button, even one that leaves the scene.
  const int clicks = Source("Effects/click")->PlayCount();
  ButtonAt("Canvas/SettingsButton")->Click();
  EXPECT_TRUE(Source("Effects/click")->IsPlaying());
  E().Frame();
  EXPECT_EQ(E().SceneName(), "Settings");
  // The source outlives the scene it was played in (the dummy driver plays in real time,
  // so whether the short click still sounds after a frame depends on the machine).
  ASSERT_NE(Source("Effects/click"), nullptr) << "the click outlives the scene it was made in";
  EXPECT_EQ(Source("Effects/click")->PlayCount(), clicks + 1);
  // Every effect the game asks for by name exists.
  for (std::string_view name :
       {SoundEffects::kSpring, SoundEffects::kBigSpring, SoundEffects::kLift, SoundEffects::kShot,
        SoundEffects::kHit, SoundEffects::kShield, SoundEffects::kDeath, SoundEffects::kBonusTick,
        SoundEffects::kBonusWin}) {
    EXPECT_TRUE(SoundEffects::Play(name)) << name;
    EXPECT_TRUE(Source("Effects/" + std::string(name))->IsPlaying()) << name;
  }
  platform::LogCapture log;
  EXPECT_FALSE(SoundEffects::Play("no_such_sound"));
  EXPECT_TRUE(log.ContainsError("no_such_sound"));
  // A throw and a death sound too.
  StartGame();
  ASSERT_TRUE(Player()->weapon);
  const int shots = Source("Effects/shot")->PlayCount();
  ASSERT_TRUE(Player()->weapon->ThrowBottle(*Player()));
  EXPECT_EQ(Source("Effects/shot")->PlayCount(), shots + 1);
  Player()->IsDead(true);
  EXPECT_TRUE(Source("Effects/death")->IsPlaying());
}

TEST_P(MusicTest, TheShieldAndTheLiftsSoundWhenTheGrannyTakesThem) {
  for (const char* booster : {"templates/hospital/shield", "templates/hospital/lift_small",
                              "templates/hospital/lift_big"}) {
    SCOPED_TRACE(booster);
    StartGame();
    const std::string effect =
        std::string("Effects/") +
        (std::string(booster).find("lift") != std::string::npos ? "lift" : "shield");
    const int before = Source(effect)->PlayCount();
    platform::SceneObject* shape = nullptr;
    for (platform::SceneObject* o : E().FindWithTag(Vantorel::Constants::PLAYER_SHAPE_TAG))
      shape = o;
    ASSERT_NE(shape, nullptr);
    const platform::Template* tpl = E().GetContent().GetTemplate(booster);
    ASSERT_NE(tpl, nullptr);
    // Centred on the body, so the pickup's trigger overlaps it at the next fixed step.
    E().Instantiate(*tpl, shape->Position() - platform::Vec3{0, 0.5f, 0});
    E().RunFrames(3);
    EXPECT_EQ(Source(effect)->PlayCount(), before + 1);
  }
}

// The sound that reaches the mixer, whenever the clips arrive: the menu loop on the home
// screen, silence once the switch is off, the theme over a run.
TEST_P(MusicTest, TheMenuLoopAndTheThemeReachTheMixerOnceTheirClipsAreReady) {
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().Frame();
  AudioSourceComponent* menu = Source("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsPlaying());
  audio_->FinishSynthesis();
  EXPECT_TRUE(menu->IsPlaying());
  ASSERT_GE(menu->Channel(), 0);
  EXPECT_EQ(Mix_Playing(menu->Channel()), 1);

  // Switched off before the next clip is ready: it must stay silent when it arrives.
  ShopLvlManager::OpenNewImage(SceneName::Hell);
  ASSERT_TRUE(ShopLvlManager::SelectNewActiveSceneName(SceneName::Hell));
  StartGame();
  SetMusicSwitch(false);
  const int held = Theme()->Channel();
  audio_->FinishSynthesis();
  EXPECT_FALSE(Theme()->IsPlaying());
  EXPECT_EQ(Theme()->Channel(), -1);
  if (held >= 0) {
    EXPECT_EQ(Mix_Playing(held), 0);
  }

  // On again: the next run's theme sounds, at full volume, and fades over a death.
  SetMusicSwitch(true);
  StartGame();
  audio_->FinishSynthesis();
  EXPECT_TRUE(Theme()->IsPlaying());
  ASSERT_GE(Theme()->Channel(), 0);
  EXPECT_EQ(Mix_Playing(Theme()->Channel()), 1);
  Player()->IsDead(true);
  E().RunSeconds(2.1);
  EXPECT_LE(Theme()->Volume(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Music, MusicTest,
                         ::testing::Values(Synthesis::AtLoad, Synthesis::InTheBackground),
                         [](const ::testing::TestParamInfo<Synthesis>& info) {
                           return info.param == Synthesis::AtLoad ? "AtLoad" : "InTheBackground";
                         });

TEST(SoundEffectsWithoutManager, AreSilent) {
  EXPECT_EQ(MusicBGManager::Kept(), nullptr);
  EXPECT_FALSE(SoundEffects::Play(SoundEffects::kSpring));
}

}  // namespace
}  // namespace run_test

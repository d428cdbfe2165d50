// A friend's challenge in the shipped game scene: the death menu of a fixed climb sends the
// run's record (its seed, theme, score and path); opened, it is the same climb for the
// friend however she plays, with the sender's ghost, its offer at the start and who got
// higher at the end. An ordinary climb offers none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghost/ghost_source.h"
#include "ghost/ghost_track.h"
#include "meta/challenge_climb.h"
#include "meta/challenge_menu.h"
#include "meta/climb_mode.h"
#include "meta/game_scenes_manager.h"
#include "platform/share.h"
#include "run_support.h"

namespace run_test {
namespace {

// Keeps what the game shared instead of sending it anywhere.
struct KeptSharing final : platform::Sharing {
  std::vector<std::string> texts;
  std::string Share(const std::string& text, const std::string&) override {
    texts.push_back(text);
    return "kept";
  }
};

class ChallengeClimbTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    platform::Sharing::SetCurrent(&sharing_);
  }
  void TearDown() override {
    platform::Sharing::SetCurrent(nullptr);
    ClimbMode::Current() = ClimbMode{};
    Ghost::SetChallengeTrack(std::nullopt);
    RunFixture::TearDown();
  }
  // Opens `record` as a launch does, then runs the frame that loads the game scene and the
  // one in which the run starts.
  PlayerControll* OpenAndStart(const Challenge::Record& record) {
    std::string error;
    EXPECT_TRUE(Challenge::Open(record, E(), &error)) << error;
    E().RunFrames(2);
    return Player();
  }
  // Where the climb's first platforms stand.
  std::vector<platform::Vec3> Layout() {
    std::vector<platform::Vec3> at;
    if (const PlatformMaker* m = E().FindComponent<PlatformMaker>())
      for (const auto& p : m->platformsInGame)
        if (p) at.push_back(p->Object().Position());
    return at;
  }
  // Plays `seconds` with `key` held (none: left alone), then ends the run, and lets the
  // death menu come up.
  void PlayThenDie(float seconds, std::optional<platform::Key> key) {
    const uint64_t f = E().GetTime().frameCount;
    if (key) {
      E().Script().KeyDown(f + 1, *key);
      E().Script().KeyUp(f + static_cast<uint64_t>(seconds * 60), *key);
    }
    for (int i = 0; i < static_cast<int>(seconds * 60) && PlayerControll::playerState != PlayerState::Dead; ++i)
      E().Frame();
    if (PlayerControll* p = Player(); p && PlayerControll::playerState != PlayerState::Dead)
      p->IsDead(true);
    E().RunFrames(3);
  }
  bool Shown(const std::string& path) const { return ActiveAt(path); }
  std::string TextAt(const std::string& path) {
    const platform::SceneObject* o = E().Find(path);
    const auto* t = o ? o->GetComponent<platform::UiText>() : nullptr;
    return t ? t->text : "";
  }
  ChallengeMenu* Menu() { return E().FindComponent<ChallengeMenu>(); }
  // Whether two rows of the interface are laid out in the same rectangle.
  bool SamePlace(const std::string& a, const std::string& b) {
    const auto* x = E().Find(a) ? E().Find(a)->GetComponent<platform::UiElement>() : nullptr;
    const auto* y = E().Find(b) ? E().Find(b)->GetComponent<platform::UiElement>() : nullptr;
    return x && y && x->anchorMin == y->anchorMin && x->anchorMax == y->anchorMax &&
           x->pivot == y->pivot && x->offset == y->offset && x->size == y->size;
  }

  KeptSharing sharing_;
};

TEST_F(ChallengeClimbTest, ASentChallengeIsTheSameClimbForTheFriendWithTheSendersGhost) {
  // The sender climbs a challenge climb of seed 900 in the sky (as a daily climb would be).
  Challenge::Record first{900, "Sky", 0, 0.0f, "", ""};
  ASSERT_NE(OpenAndStart(first), nullptr);
  const std::vector<platform::Vec3> sendersLayout = Layout();
  ASSERT_GE(sendersLayout.size(), 20u);
  PlayThenDie(6.0f, std::nullopt);
  ASSERT_TRUE(Shown("Ui/DeadMenu/Panel/ChallengeButton"));
  EXPECT_FALSE(Shown("Ui/DeadMenu/Panel/BonusButton"));
  EXPECT_TRUE(SamePlace("Ui/DeadMenu/Panel/ChallengeButton", "Ui/DeadMenu/Panel/BonusButton"));
  Menu()->Send();
  ASSERT_EQ(sharing_.texts.size(), 1u);
  std::string error;
  const std::optional<Challenge::Record> sent = Challenge::ReadText(sharing_.texts[0], &error);
  ASSERT_TRUE(sent) << error;
  EXPECT_EQ(sent->seed, 900u);
  EXPECT_EQ(sent->theme, "Sky");
  EXPECT_EQ(sent->score, ScoreManager::RunScore());
  const std::optional<GhostTrack> ghost = DecodeGhostTrack(sent->ghost, &error);
  ASSERT_TRUE(ghost) << error;
  // Left alone she lives: six seconds of path, a sample every 0.2 s.
  ASSERT_GE(ghost->samples.size(), 28u);
  EXPECT_EQ(ghost->score, sent->score);
  EXPECT_NEAR(ghost->samples.back().t, 6.0f, 0.3f);

  // The friend, on another launch, plays otherwise (other keys, other draws elsewhere).
  Relaunch(31337);
  ASSERT_NE(OpenAndStart(*sent), nullptr);
  EXPECT_EQ(Layout(), sendersLayout);
  ASSERT_TRUE(Ghost::ChallengeTrack().has_value());
  EXPECT_EQ(Ghost::ChallengeTrack()->samples.size(), ghost->samples.size());
  EXPECT_TRUE(Shown("Ui/GameMenu/ChallengeOffer"));
  EXPECT_EQ(TextAt("Ui/GameMenu/ChallengeOffer/Text"),
            "Challenge from a friend: beat " + std::to_string(sent->score));
  E().RunFrames(6 * 60);
  EXPECT_FALSE(Shown("Ui/GameMenu/ChallengeOffer")) << "the offer goes after its seconds";
  PlayThenDie(2.0f, platform::Key::D);
  EXPECT_TRUE(Shown("Ui/DeadMenu/Panel/ChallengeResult"));
  EXPECT_FALSE(Shown("Ui/DeadMenu/Panel/Congratulation"));
  EXPECT_TRUE(SamePlace("Ui/DeadMenu/Panel/ChallengeResult", "Ui/DeadMenu/Panel/Congratulation"));
  std::string verdict = Challenge::Verdict(ScoreManager::RunScore(), sent->score, "");
  verdict.replace(verdict.rfind(": "), 2, ":\n");
  EXPECT_EQ(TextAt("Ui/DeadMenu/Panel/ChallengeResult"), verdict);
}

TEST_F(ChallengeClimbTest, AnOrdinaryClimbOffersNoChallengeAndSendsNothing) {
  ASSERT_NE(StartGame(), nullptr);
  EXPECT_FALSE(Shown("Ui/GameMenu/ChallengeOffer"));
  PlayThenDie(3.0f, platform::Key::A);
  EXPECT_TRUE(Shown("Ui/DeadMenu/Panel/BonusButton"));
  EXPECT_FALSE(Shown("Ui/DeadMenu/Panel/ChallengeButton"));
  EXPECT_FALSE(Shown("Ui/DeadMenu/Panel/ChallengeResult"));
  Menu()->Send();
  EXPECT_TRUE(sharing_.texts.empty());
  EXPECT_EQ(Challenge::Climbing(), nullptr);
}

TEST_F(ChallengeClimbTest, AChallengeWhoseGhostCannotBeReadIsRefusedWhole) {
  Challenge::Record bad{77, "Hell", 10, 10.0f, "", "NCGHOST-not-a-track"};
  std::string error;
  EXPECT_FALSE(Challenge::Open(bad, E(), &error));
  EXPECT_NE(error.find("ghost"), std::string::npos) << error;
  EXPECT_EQ(ClimbMode::Current().kind, ClimbKind::Ordinary);
  EXPECT_EQ(Challenge::Climbing(), nullptr);
}

TEST_F(ChallengeClimbTest, GoingHomeEndsTheChallenge) {
  ASSERT_NE(OpenAndStart({5, "Hospital", 3, 3.0f, "", ""}), nullptr);
  ASSERT_NE(Challenge::Climbing(), nullptr);
  GameScenesManager::LoadHomeScene();
  E().RunFrames(2);
  EXPECT_EQ(Challenge::Climbing(), nullptr);
}

}  // namespace
}  // namespace run_test

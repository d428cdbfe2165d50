// The game scene's set-up of the chosen granny: for each character, exactly that one is
// switched on, the camera follows her, the death line and the interface know her, and
// the throw button throws with her; a stored id that names no character, or one not
// bought, is mended.

#include <gtest/gtest.h>

#include <string>

#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/show_active_player.h"
#include "meta/shop_managers.h"
#include "obstacles/i_make_shot.h"
#include "obstacles/weapon.h"
#include "run_support.h"

namespace run_test {
namespace {

class ActivePlayerTest : public RunFixture, public ::testing::WithParamInterface<PlayerTypeId> {};

TEST_P(ActivePlayerTest, OnlyTheChosenGrannyIsOnAndEverythingIsWiredToHer) {
  const PlayerTypeId id = GetParam();
  store_.SetInt(OpenedKey(id), 1);
  store_.SetInt("ActivePlayerTypeId", static_cast<int32_t>(id));
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->playerId, id);

  auto* setup = E().FindComponent<ShowActivePlayer>();
  ASSERT_NE(setup, nullptr);
  ASSERT_EQ(setup->allPlayers.size(), 7u);
  for (const auto& h : setup->allPlayers) {
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Object().ActiveSelf(), h->playerId == id) << h->Object().Name();
  }
  EXPECT_EQ(setup->ActivePlayer(), p);
  EXPECT_EQ(E().Find("Main Camera")->GetComponent<FollowObj>()->objToFollow.Get(), &p->Object());
  EXPECT_EQ(E().Find("Main Camera/Destroyer")->GetComponent<Destroyer>()->player.Get(), p);
  EXPECT_EQ(p->gameUi.Get(), Ui());
  // The character is complete: body, shape, jump area, weapon and animator.
  EXPECT_TRUE(p->rb && p->anim && p->weapon);
  EXPECT_NE(p->Object().FindChild("Shape"), nullptr);
  EXPECT_NE(p->Object().FindChild("JumpArea"), nullptr);

  // The throw button throws with her weapon.
  const int64_t throws = Weapon::throwsMade;
  ButtonAt("Ui/GameMenu/ThrowButton")->Click();
  EXPECT_EQ(Weapon::throwsMade, throws + 1);
  ASSERT_TRUE(p->weapon->shotMaker);
  EXPECT_TRUE(p->weapon->shotMaker->IsInCD());
}

INSTANTIATE_TEST_SUITE_P(Characters, ActivePlayerTest,
                         ::testing::Values(PlayerTypeId::Default, PlayerTypeId::Military,
                                           PlayerTypeId::GrannyFairy, PlayerTypeId::GrandmaDamn,
                                           PlayerTypeId::GrannyHalloween, PlayerTypeId::GrannyNurse,
                                           PlayerTypeId::GrannySky),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

struct TamperedCase {
  const char* name;
  int32_t stored;
};
void PrintTo(const TamperedCase& c, std::ostream* os) {
  *os << c.name;
}
class TamperedIdTest : public RunFixture, public ::testing::WithParamInterface<TamperedCase> {};

TEST_P(TamperedIdTest, FallsBackToTheNurseAndSaysSo) {
  store_.SetInt("ActivePlayerTypeId", GetParam().stored);
  platform::LogCapture log;
  PlayerControll* p = StartGame();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->playerId, PlayerTypeId::GrannyNurse);
  EXPECT_EQ(store_.GetInt("ActivePlayerTypeId"), 5);
  int errors = 0;
  for (const auto& l : log.Lines())
    errors += l.level == platform::LogLevel::Error &&
              l.text.find("ActivePlayerTypeId") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, TamperedIdTest,
                         ::testing::Values(TamperedCase{"NinetyNine", 99},
                                           TamperedCase{"MinusOne", -1},
                                           // The army granny, never bought.
                                           TamperedCase{"NotBought", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_test

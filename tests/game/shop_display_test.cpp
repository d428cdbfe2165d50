// What the shop shows while buying, tapped through the engine's pointer: the balance over
// the shop, where the card stands in the row and the card's name, right after a purchase.

#include <gtest/gtest.h>

#include <string>

#include "run_support.h"

namespace run_test {
namespace {

constexpr const char* kPanel = "Canvas/CharactersPanel";

class ShopDisplayTest : public RunFixture {};

TEST_F(ShopDisplayTest, BalancePositionAndNameReadRightAfterAPurchase) {
  store_.SetInt("Silver", 100);
  ASSERT_TRUE(E().LoadSceneNow("MainMenu"));
  E().RunFrames(2);
  TapAt("Canvas/GranniesButton");
  E().RunFrames(30);
  const std::string panel = std::string(kPanel) + "/Panel/";
  EXPECT_EQ(TextAt(std::string(kPanel) + "/MoneyBadge/Money"), "100");
  EXPECT_EQ(TextAt(panel + "Position"), "1 / 7");
  EXPECT_EQ(TextAt(panel + "Name"), "Nova");
  TapAt(panel + "NextButton");
  EXPECT_EQ(TextAt(panel + "Position"), "2 / 7");
  EXPECT_EQ(TextAt(panel + "Name"), "Rose");
  TapAt(panel + "Controls/BuyButton");  // 30 coins
  EXPECT_EQ(store_.Value("Silver"), platform::StoredValue{int32_t{70}});
  EXPECT_EQ(TextAt(std::string(kPanel) + "/MoneyBadge/Money"), "70");
  EXPECT_EQ(TextAt(panel + "Position"), "2 / 7");
  EXPECT_EQ(TextAt(panel + "Name"), "Rose");
  EXPECT_TRUE(ActiveAt(panel + "Controls/Selected"));
  // Every card of both rows shows a name.
  for (const char* row : {"Canvas/CharactersPanel/Panel/", "Canvas/ThemesPanel/Panel/"}) {
    for (int i = 0; i < 7; ++i) {
      TapAt(std::string(row) + "NextButton");
      SCOPED_TRACE(TextAt(std::string(row) + "Position"));
      EXPECT_FALSE(TextAt(std::string(row) + "Name").empty());
    }
    if (std::string(row).find("Characters") != std::string::npos) {
      TapAt("Canvas/CharactersPanel/Panel/CloseButton");
      E().RunFrames(30);
      TapAt("Canvas/LevelsButton");
      E().RunFrames(30);
    }
  }
}

}  // namespace
}  // namespace run_test

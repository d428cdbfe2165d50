// The game's screens on every screen shape it supports, from a 16:9 phone to a 21:9 one,
// a tablet and a landscape desktop window: the play area fills the portrait screens, the
// interface keeps to the screen's corners, long numbers fit their pills, the title fits
// its ribbon and no control covers the granny on the home screen. The pictures land in the
// build folder (screens/shapes/*.png) for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/render/screen.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/register.h"
#include "screen_support.h"

namespace scenes {
namespace {
using namespace platform;

using Shape = ScreenSize;
constexpr Shape kShapes[] = {{540, 960},   {1080, 2400}, {720, 1600},
                             {720, 1680},  {1536, 2048}, {1280, 720}};

bool Overlap(RectF a, RectF b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(RectF inner, RectF outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

class ScreenShapesTest : public ScreenFixture<> {
 protected:
  void SetUp() override { OpenDisplay(std::filesystem::path("screens") / "shapes", false); }

  void Open(const char* scene, Shape s) {
    ASSERT_TRUE(display_->Resize(s.w, s.h));
    ASSERT_TRUE(engine_.LoadSceneNow(scene));
    engine_.RunFrames(5);
  }
  std::string Name(const char* scene, Shape s) const {
    return std::string(scene) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h);
  }
  SceneObject& At(const char* path) {
    SceneObject* o = engine_.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  RectF Rect(const char* path) { return FrameOf(At(path)).Drawn(); }
  // The text's own extent as it is drawn in its rectangle.
  Vec2 TextExtent(const char* path) {
    SceneObject& o = At(path);
    const UiText* t = o.GetComponent<UiText>();
    EXPECT_NE(t, nullptr) << path;
    if (!t) return {};
    const UiFrame frame = FrameOf(o);
    return display_->Renderer().MeasureText(t->Text(), t->FittedStyle(display_->Renderer(), frame));
  }
};

TEST_F(ScreenShapesTest, PortraitScreensAreFilledAndLandscapeKeepsAPortraitArea) {
  for (const Shape s : kShapes) {
    SCOPED_TRACE(Name("Game", s));
    Open("Game", s);
    const ViewRect v = Screen::View();
    const Image img = display_->Capture();
    EXPECT_EQ(img.width, s.w) << "the picture is the whole window";
    EXPECT_EQ(img.height, s.h);
    if (s.w < s.h) {
      EXPECT_EQ(v, (ViewRect{0, 0, s.w, s.h})) << "no bars on a portrait screen";
    } else {
      EXPECT_EQ(v.h, s.h);
      EXPECT_LT(v.w, v.h) << "a portrait play area";
      EXPECT_EQ(v.x, (s.w - v.w) / 2) << "centred";
      // The sides show the scene's backdrop colour, darker: not black.
      const Color side = img.At(2, s.h / 2);
      EXPECT_GT(side.r + side.g + side.b, 1.5f);
    }
    SavePicture(Name("Game", s));
  }
}

// A 7-digit score and balance fit their opaque pills, the balance clear of its coin, and
// the pills clear of each other and of the pause button, at the screen's top corners.
TEST_F(ScreenShapesTest, LongNumbersFitTheirOpaquePillsInTheCorners) {
  for (const Shape s : kShapes) {
    SCOPED_TRACE(Name("Hud", s));
    Open("Game", s);
    At("Ui/GameMenu/ScoreBadge/Score").GetComponent<UiText>()->SetText("1234567");
    At("Ui/GameMenu/MoneyBadge/Money").GetComponent<UiText>()->SetText("1234567");
    // The live score is refreshed on every fixed step; the drawn picture is what counts.
    for (const char* pill : {"Ui/GameMenu/ScoreBadge", "Ui/GameMenu/MoneyBadge"}) {
      const UiImage* image = At(pill).GetComponent<UiImage>();
      ASSERT_NE(image, nullptr);
      EXPECT_GE(image->color.a, 0.99f) << pill << ": play must not show through";
    }
    const RectF score = Rect("Ui/GameMenu/ScoreBadge"), money = Rect("Ui/GameMenu/MoneyBadge");
    const RectF pause = Rect("Ui/GameMenu/PauseButton");
    for (const auto& [text, pill] :
         {std::pair{"Ui/GameMenu/ScoreBadge/Score", score},
          std::pair{"Ui/GameMenu/MoneyBadge/Money", money}}) {
      const RectF box = Rect(text);
      const Vec2 extent = TextExtent(text);
      EXPECT_LE(extent.x, box.w + 0.5f) << text << " overflows its rectangle";
      EXPECT_LE(extent.y, box.h + 0.5f) << text;
      EXPECT_TRUE(Inside(box, pill)) << text << " leaves its pill";
    }
    EXPECT_FALSE(Overlap(Rect("Ui/GameMenu/MoneyBadge/Money"), Rect("Ui/GameMenu/MoneyBadge/MoneyImage")));
    EXPECT_FALSE(Overlap(money, pause));
    EXPECT_FALSE(Overlap(score, money));
    const float k = UiScale();
    EXPECT_NEAR(score.x, 16 * k, 1) << "at the screen's left edge";
    EXPECT_NEAR(score.y, 16 * k, 1) << "at the screen's top";
    EXPECT_NEAR(pause.x + pause.w, Screen::Width() - 16 * k, 1) << "at the screen's right edge";
    // The throw button keeps to the bottom-right corner.
    const RectF shell = Rect("Ui/GameMenu/ThrowButton");
    EXPECT_NEAR(shell.y + shell.h, Screen::Height() - 28 * k, 1);
    SavePicture(Name("Hud", s));
  }
}

TEST_F(ScreenShapesTest, TheHomeScreenTitleFitsItsRibbonAndNoControlCoversTheGranny) {
  for (const Shape s : kShapes) {
    SCOPED_TRACE(Name("MainMenu", s));
    Open("MainMenu", s);
    // The ribbon's band spans 73 % of the banner (the banner keeps its aspect, 480:200).
    const RectF banner = Rect("Canvas/TitleBanner");
    const float bannerW = std::min(banner.w, banner.h * 480.0f / 200.0f);
    const Vec2 title = TextExtent("Canvas/Title");
    EXPECT_LE(title.x, bannerW * 0.73f) << "the title runs past its ribbon";
    // The granny in use stands in the space between the top group and Play: her
    // picture (its drawn part, the art keeps its aspect) and her platform lie clear of
    // every control and read-out, and she is no smaller than at the 3:4 tablet.
    const RectF granny = Rect("Canvas/Showcase/Granny");
    const float grannyH = std::min(granny.h, granny.w * 280.0f / 200.0f);
    const RectF drawn{granny.x + (granny.w - grannyH * 200.0f / 280.0f) / 2, granny.y + granny.h - grannyH,
                      grannyH * 200.0f / 280.0f, grannyH};
    EXPECT_GE(grannyH, 140 * UiScale()) << "the granny is lost on this shape";
    for (const RectF piece : {drawn, Rect("Canvas/Showcase/Stage")}) {
      for (const SceneObject* ui : At("Canvas").Children()) {
        if (!ui->ActiveInHierarchy() || !ui->GetComponent<UiElement>() || ui->Name() == "Showcase")
          continue;
        if (!ui->GetComponent<UiImage>() && !ui->GetComponent<UiText>()) continue;
        EXPECT_FALSE(Overlap(piece, FrameOf(*ui).Drawn())) << "the showcase under " << ui->Path();
      }
    }
    // The shop's closed panels wait wholly beyond the screen's edges.
    const RectF view{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (const char* panel : {"Canvas/CharactersPanel", "Canvas/ThemesPanel", "Canvas/QuitPanel",
                              "Canvas/CoinPanel"}) {
      EXPECT_FALSE(Overlap(Rect(panel), view)) << panel << " shows while closed";
    }
    SavePicture(Name("MainMenu", s));
  }
}

// The home screen's controls on the phones, tablets and windows players have: each whole
// on the screen and clear of every other (the title is drawn on its ribbon), Play and the
// daily climb side by side as one pair, and the daily button's two lines within it, a
// long theme name too.
TEST_F(ScreenShapesTest, TheHomeScreensControlsAreWholeAndApartWithPlayAndTheDailyClimbAPair) {
  constexpr Shape kPhones[] = {{1080, 2400}, {720, 1600}, {1170, 2532}, {1440, 3200},
                               {1536, 2048}, {960, 540},  {360, 640}};
  for (const Shape s : kPhones) {
    SCOPED_TRACE(Name("MainMenu", s));
    Open("MainMenu", s);
    const RectF view{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    std::vector<const SceneObject*> controls;
    for (const SceneObject* ui : At("Canvas").Children()) {
      if (!ui->ActiveInHierarchy() || !ui->GetComponent<UiElement>() || ui->Name() == "Showcase")
        continue;
      if (!ui->GetComponent<UiImage>() && !ui->GetComponent<UiText>()) continue;
      const RectF r = FrameOf(*ui).Drawn();
      if (!Overlap(r, view)) continue;  // a closed panel, beyond the edges
      EXPECT_TRUE(Inside(r, view)) << ui->Path() << " is cut at the screen's edge";
      controls.push_back(ui);
    }
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const std::string a = controls[i]->Name(), b = controls[j]->Name();
        if ((a == "TitleBanner" && b == "Title") || (a == "Title" && b == "TitleBanner")) continue;
        if (a == "TitleBanner" || b == "TitleBanner") {
          // The ribbon's tails start 72 reference pixels below the banner's top (its
          // picture is 480:200): a corner button above them is clear of the ribbon.
          const RectF banner = Rect("Canvas/TitleBanner");
          const RectF other = FrameOf(*controls[a == "TitleBanner" ? j : i]).Drawn();
          const bool besideTheBand = other.x + other.w <= banner.x + banner.w * 0.135f ||
                                     other.x >= banner.x + banner.w * 0.865f;
          if (besideTheBand && other.y + other.h <= banner.y + 72 * UiScale()) continue;
        }
        EXPECT_FALSE(Overlap(FrameOf(*controls[i]).Drawn(), FrameOf(*controls[j]).Drawn()))
            << controls[i]->Path() << " overlaps " << controls[j]->Path();
      }

    const RectF play = Rect("Canvas/PlayButton"), daily = Rect("Canvas/DailyButton");
    EXPECT_NEAR(play.y, daily.y, 1) << "one row";
    EXPECT_NEAR(play.w, daily.w, 1) << "one size";
    EXPECT_NEAR(play.h, daily.h, 1);
    EXPECT_LT(play.x, daily.x) << "Play first";
    At("Canvas/DailyButton/Theme").GetComponent<UiText>()->SetText("Boot Camp");
    for (const char* line : {"Canvas/DailyButton/Label", "Canvas/DailyButton/Theme"}) {
      const RectF box = Rect(line);
      const Vec2 extent = TextExtent(line);
      EXPECT_LE(extent.x, box.w + 0.5f) << line << " overflows its rectangle";
      EXPECT_LE(extent.y, box.h + 0.5f) << line;
      EXPECT_TRUE(Inside(box, daily)) << line << " leaves its button";
      EXPECT_FALSE(Overlap(box, Rect("Canvas/DailyButton/Icon"))) << line << " runs into the calendar";
    }
    EXPECT_FALSE(Overlap(Rect("Canvas/DailyButton/Label"), Rect("Canvas/DailyButton/Theme")));
  }
}

}  // namespace
}  // namespace scenes

// The backdrop's progression with height: tints of the backdrop's materials and props
// fading in as the camera rises, read from content.
#include <gtest/gtest.h>

#include <string>

#include "game_test_support.h"
#include "level/backdrop_progression.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"

namespace game_test {
namespace {

using platform::Color;
namespace Materials = platform::Materials;
using platform::SceneObject;

// A camera at y 10 and, under it, a progression tinting two materials with three stops
// and fading one prop in from 50 to 150 units.
constexpr const char* kRig = R"({ "name": "Rig",
  "components": [ { "type": "BackdropProgression",
    "materials": ["TestBackA", "TestBackB"],
    "stops": [ { "height": 0, "tint": "#ffffff" },
               { "height": 100, "tint": [0.5, 0.5, 0.5] },
               { "height": 200, "tint": [1, 0, 0, 0.5] } ],
    "props": [ { "renderer": "Rig/Prop", "from": 50, "to": 150 } ] } ],
  "children": [ { "name": "Prop", "components": [
    { "type": "SpriteRenderer", "sprite": "art/coin.svg", "color": [1, 1, 1, 0.8] } ] } ] })";

class BackdropProgressionTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Materials::Shared("TestBackA")->color = {1, 1, 1, 1};
    Materials::Shared("TestBackB")->color = {0.5f, 1, 1, 0.6f};
    camera_ = SpawnCamera();
    camera_->SetPosition({0, 10, -10});
    rig_ = Spawn("test/rig", kRig);
    Steps(1);
  }
  void RiseTo(float height) {
    camera_->SetPosition({0, 10 + height, -10});
    Steps(1);
  }
  platform::SpriteRenderer& Prop() {
    return *E().Find("Rig/Prop")->GetComponent<platform::SpriteRenderer>();
  }

  SceneObject* camera_ = nullptr;
  SceneObject* rig_ = nullptr;
};

void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-5) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

TEST_F(BackdropProgressionTest, TintsTheMaterialsAndFadesThePropInWithTheCamerasRise) {
  struct Case {
    float height;
    Color tint;
    float propShown;
  };
  const Case cases[] = {
      {0, {1, 1, 1, 1}, 0},            // the first stop: the art as drawn, the prop hidden
      {50, {0.75f, 0.75f, 0.75f, 1}, 0},  // halfway to the second stop; the prop begins
      {100, {0.5f, 0.5f, 0.5f, 1}, 0.5f},
      {150, {0.75f, 0.25f, 0.25f, 0.75f}, 1},
      {400, {1, 0, 0, 0.5f}, 1},       // above the last stop: its tint
  };
  for (const Case& c : cases) {
    RiseTo(c.height);
    const std::string at = "at height " + std::to_string(c.height);
    ExpectColor(Materials::Shared("TestBackA")->color, c.tint, "A " + at);
    ExpectColor(Materials::Shared("TestBackB")->color,
                {0.5f * c.tint.r, c.tint.g, c.tint.b, 0.6f * c.tint.a}, "B (its own colour times the tint) " + at);
    EXPECT_NEAR(Prop().color.a, 0.8f * c.propShown, 1e-5) << at;
    EXPECT_EQ(Prop().Enabled(), c.propShown > 0) << "a hidden prop is not drawn, " << at;
  }
}

TEST_F(BackdropProgressionTest, ACameraBelowItsStartCountsAsTheStart) {
  RiseTo(-30);
  ExpectColor(Materials::Shared("TestBackA")->color, {1, 1, 1, 1}, "below the start");
  EXPECT_FALSE(Prop().Enabled());
}

TEST_F(BackdropProgressionTest, RemovedItGivesTheSharedMaterialsTheirColoursBack) {
  RiseTo(180);
  E().Destroy(rig_);
  Steps(1);
  ExpectColor(Materials::Shared("TestBackA")->color, {1, 1, 1, 1}, "A");
  ExpectColor(Materials::Shared("TestBackB")->color, {0.5f, 1, 1, 0.6f}, "B");
}

TEST_F(BackdropProgressionTest, EachCopyFadesItsOwnProp) {
  SceneObject* second = E().Instantiate(*E().GetContent().GetTemplate("test/rig"), {});
  Steps(1);
  RiseTo(100);
  const BackdropProgression& copy = *second->GetComponent<BackdropProgression>();
  ASSERT_TRUE(copy.props[0].renderer);
  EXPECT_EQ(&copy.props[0].renderer->Object(), second->FindChild("Prop"));
  EXPECT_NE(&copy.props[0].renderer->Object(), E().Find("Rig/Prop"));
}

TEST(BackdropProgressionTint, NoStopsMeansTheArtAsDrawn) {
  const Color white{};
  EXPECT_EQ(BackdropProgression::TintAt({}, 120), white);
}

class BackdropProgressionContentTest : public GameFixture {};

TEST_F(BackdropProgressionContentTest, RefusesStopsOutOfOrderAndPropsThatEndBeforeTheyBegin) {
  struct Case {
    const char* field;
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"stops", R"([ { "height": 100 }, { "height": 100 } ])", "must lie above the one before it"},
      {"stops", R"([ { "height": 0 }, { "height": 50 }, { "height": 20 } ])", "stop 2"},
      {"stops", R"([ { "tint": "#ffffff" } ])", "a height is required"},
      {"stops", R"([ { "height": 0, "tone": "#ffffff" } ])", "unknown field"},
      {"props", R"([ { "renderer": "P/R", "from": 80, "to": 20 } ])", "below where it begins"},
      {"props", R"([ { "from": 0, "to": 20 } ])", "a renderer is required"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = "test/bad" + std::to_string(i++);
    const std::string text = std::string(R"({ "object": { "name": "P", "components": [
        { "type": "BackdropProgression", ")") + c.field + "\": " + c.json + R"( } ],
        "children": [ { "name": "R", "components": [ { "type": "SpriteRenderer" } ] } ] } })";
    try {
      E().GetContent().AddTemplateFromText(path, text);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const platform::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find(path), std::string::npos) << "names the file: " << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << "names the field: " << what;
    }
  }
}

}  // namespace
}  // namespace game_test

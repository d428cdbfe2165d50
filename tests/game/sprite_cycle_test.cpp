// A sprite cycle's pictures follow game time, whatever its frame time.

#include <gtest/gtest.h>

#include <string>

#include "game_test_support.h"
#include "level/sprite_cycle.h"
#include "platform/render/sprite_renderer.h"

namespace game_test {
namespace {

class SpriteCycleTest : public GameFixture {
 protected:
  platform::SpriteRenderer* SpawnCycle(const std::string& frameSeconds) {
    platform::SceneObject* o = Spawn("test/wings", R"({ "name": "Wings", "components": [
        { "type": "SpriteRenderer", "sprite": "a.svg" },
        { "type": "SpriteCycle", "look": "Wings", "sprites": ["a.svg", "b.svg", "c.svg"],
          "frameSeconds": )" + frameSeconds + " } ] }");
    return o ? o->GetComponent<platform::SpriteRenderer>() : nullptr;
  }
};

TEST_F(SpriteCycleTest, ShowsEachPictureForItsFrameTime) {
  platform::SpriteRenderer* look = SpawnCycle("0.2");
  ASSERT_NE(look, nullptr);
  E().RunSeconds(0.3);
  EXPECT_EQ(look->sprite, "b.svg");
  E().RunSeconds(0.2);
  EXPECT_EQ(look->sprite, "c.svg");
  E().RunSeconds(0.2);
  EXPECT_EQ(look->sprite, "a.svg") << "round and round";
}

// A frame time of 1e-30 s (valid in a file: above 0) was a frame that never ended: the
// subtraction of one picture's time from the time passed left it as it was.
TEST_F(SpriteCycleTest, AFrameTimeFarBelowAFrameStillEndsTheFrame) {
  platform::SpriteRenderer* look = SpawnCycle("1e-30");
  ASSERT_NE(look, nullptr);
  E().RunSeconds(0.1);
  EXPECT_TRUE(look->sprite == "a.svg" || look->sprite == "b.svg" || look->sprite == "c.svg");
}

}  // namespace
}  // namespace game_test

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/test_support.h"

namespace platform {
// How often a collider's Box2D fixture has been built (a rebuild drops its contacts).
struct Physics2DAccess {
  static uint32_t FixtureBuilds(const BoxCollider2D& c) { return c.fixtureBuilds_; }
};
}  // namespace platform

namespace platform::test {
namespace {

using ::testing::ElementsAre;

// An object with a box collider (and a body unless `type` is empty), recording its
// contacts under `name`.
SceneObject* Box(Engine& e, const std::string& name, Vec2 pos, std::optional<BodyType> type,
                 bool trigger, Vec2 size = {1, 1}) {
  SceneObject* o = e.CreateObject(name);
  o->SetLocalPosition({pos, 0});
  o->AddComponent<Recorder>(name);
  if (type) {
    auto* b = o->AddComponent<Body2D>();
    b->SetType(*type);
    b->SetGravityScale(0);
  }
  auto* c = o->AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetTrigger(trigger);
  return o;
}

// One fixed step per frame, so that counts of stays are exact.
std::unique_ptr<Engine> MakePhysicsEngine() {
  auto e = MakeEngine();
  e->GetTime().fixedDeltaTime = 1.0f / 60.0f;
  return e;
}

std::vector<std::string> Contacts(const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : Entries(name + "."))
    if (e.find(".enter:") != std::string::npos || e.find(".stay:") != std::string::npos ||
        e.find(".exit:") != std::string::npos)
      out.push_back(e);
  return out;
}

struct PairCase {
  const char* label;
  std::optional<BodyType> mover;  // the trigger that moves into the target
  std::optional<BodyType> target;
  bool targetIsTrigger;
  friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.label; }
};

class TriggerPairs : public ::testing::TestWithParam<PairCase> {};

// The mover is placed onto the target by code, kept there two steps, then moved off.
TEST_P(TriggerPairs, EnterStayExitForEveryBodyKind) {
  const PairCase& c = GetParam();
  auto engine = MakePhysicsEngine();
  SceneObject* mover = Box(*engine, "m", {5, 0}, c.mover, true);
  Box(*engine, "t", {0, 0}, c.target, c.targetIsTrigger);
  engine->Frame();
  EXPECT_TRUE(Contacts("m").empty());
  mover->SetPosition({0.5f, 0, 0});
  engine->Frame();
  engine->Frame();
  mover->SetPosition({5, 0, 0});
  engine->Frame();
  engine->Frame();
  EXPECT_THAT(Contacts("m"), ElementsAre("m.enter:t", "m.stay:t", "m.stay:t", "m.exit:t"))
      << c.label;
  EXPECT_THAT(Contacts("t"), ElementsAre("t.enter:m", "t.stay:m", "t.stay:m", "t.exit:m"))
      << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    ::testing::Values(
        PairCase{"dynamic trigger vs static", BodyType::Dynamic, BodyType::Static, false},
        PairCase{"kinematic trigger vs static", BodyType::Kinematic, BodyType::Static, false},
        PairCase{"static trigger vs static", BodyType::Static, BodyType::Static, false},
        PairCase{"trigger without body vs collider without body", std::nullopt, std::nullopt,
                 false},
        PairCase{"kinematic trigger vs kinematic trigger", BodyType::Kinematic, BodyType::Kinematic,
                 true},
        PairCase{"static trigger vs dynamic", BodyType::Static, BodyType::Dynamic, false}),
    [](const auto& info) {
      std::string s = info.param.label;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST(Triggers, ChildTriggersReportToTheirObjectAndTheBodysObject) {
  auto engine = MakePhysicsEngine();
  SceneObject* player = engine->CreateObject("player");
  player->AddComponent<Recorder>("player");
  player->AddComponent<Body2D>()->SetGravityScale(0);
  SceneObject* feet = engine->CreateObject("feet", player);
  feet->AddComponent<Recorder>("feet");
  feet->SetLocalPosition({0, -1, 0});
  auto* fc = feet->AddComponent<BoxCollider2D>();
  fc->size = {0.5f, 0.2f};
  fc->isTrigger = true;
  Box(*engine, "platform", {0, -1}, std::nullopt, true, {2, 0.2f});
  engine->Frame();
  EXPECT_THAT(Contacts("feet"), ElementsAre("feet.enter:platform", "feet.stay:platform"));
  EXPECT_THAT(Contacts("player"), ElementsAre("player.enter:platform", "player.stay:platform"));
  EXPECT_EQ(fc->AttachedBody(), player->GetComponent<Body2D>());
  // The feet move with the body: lift the player and the contact ends.
  player->SetPosition({0, 3, 0});
  engine->Frame();
  EXPECT_EQ(Contacts("feet").back(), "feet.exit:platform");
}

TEST(Triggers, FlagSwitchedAtRunTimeStartsAndEndsContacts) {
  auto engine = MakePhysicsEngine();
  SceneObject* a = Box(*engine, "a", {0, 0}, BodyType::Kinematic, false);
  Box(*engine, "b", {0.5f, 0}, BodyType::Static, false);
  engine->Frame();
  EXPECT_TRUE(Contacts("a").empty()) << "two solids are not a trigger pair";
  a->GetComponent<BoxCollider2D>()->SetTrigger(true);
  engine->Frame();
  EXPECT_THAT(Contacts("a"), ElementsAre("a.enter:b", "a.stay:b"));
  a->GetComponent<BoxCollider2D>()->SetTrigger(false);
  engine->Frame();
  ASSERT_FALSE(Contacts("a").empty());
  EXPECT_EQ(Contacts("a").back(), "a.exit:b");
}

struct DestroyOnEnter : Component {
  void OnTriggerEnter(BoxCollider2D& other) override { GetEngine().Destroy(&other.Object()); }
};

TEST(Triggers, DestroyedDuringAContactGetsNoFurtherCalls) {
  auto engine = MakePhysicsEngine();
  SceneObject* coin = Box(*engine, "coin", {0, 0}, std::nullopt, true);
  SceneObject* eater = Box(*engine, "eater", {0.2f, 0}, BodyType::Dynamic, false);
  // Two receivers on the eater: the second must not be called once the coin is gone.
  eater->AddComponent<DestroyOnEnter>();
  eater->AddComponent<Recorder>("eater2");
  Handle<SceneObject> h(coin);
  engine->RunFrames(3);
  EXPECT_FALSE(h);
  EXPECT_THAT(Contacts("eater"), ElementsAre("eater.enter:coin"));
  EXPECT_TRUE(Contacts("eater2").empty());
  EXPECT_EQ(engine->Physics().TriggerPairCount(), 0u);
}

TEST(Triggers, DeactivatedSideExitsForTheOtherSideOnly) {
  auto engine = MakePhysicsEngine();
  SceneObject* a = Box(*engine, "a", {0, 0}, BodyType::Dynamic, true);
  Box(*engine, "b", {0.3f, 0}, std::nullopt, false);
  engine->Frame();
  a->SetActive(false);
  engine->Frame();
  ASSERT_FALSE(Contacts("b").empty());
  EXPECT_EQ(Contacts("b").back(), "b.exit:a");
  ASSERT_FALSE(Contacts("a").empty());
  EXPECT_EQ(Contacts("a").back(), "a.stay:b");
}

TEST(Triggers, CollisionMatrixFiltersPairsByLayer) {
  auto engine = MakePhysicsEngine();
  SceneObject* a = Box(*engine, "a", {0, 0}, BodyType::Dynamic, true);
  SceneObject* b = Box(*engine, "b", {0.3f, 0}, std::nullopt, false);
  a->SetLayer(8);
  b->SetLayer(9);
  engine->Physics().SetLayersCollide(9, 8, false);
  EXPECT_FALSE(engine->Physics().LayersCollide(8, 9));
  engine->Frame();
  EXPECT_TRUE(Contacts("a").empty());
  engine->Physics().SetLayersCollide(8, 9, true);
  engine->Frame();
  EXPECT_THAT(Contacts("a"), ElementsAre("a.enter:b", "a.stay:b"));
}

// A trigger 40 units tall (a wrap border) and one 0.1 high and 30 wide (a line) meet
// what lies anywhere along them, and nothing just beyond their ends.
TEST(Triggers, TallAndWideTriggersMeetAlongTheirWholeLength) {
  auto engine = MakePhysicsEngine();
  Box(*engine, "border", {0, 0}, std::nullopt, true, {1, 40});
  Box(*engine, "line", {0, -30}, std::nullopt, true, {30, 0.1f});
  struct Placed {
    const char* name;
    Vec2 at;
    Vec2 size;
  };
  const Placed boxes[] = {
      {"low", {0.4f, -19.7f}, {0.5f, 0.5f}},        {"middle", {-0.3f, 0}, {0.5f, 0.5f}},
      {"high", {0, 19.9f}, {0.2f, 0.2f}},           {"above", {0, 20.5f}, {0.5f, 0.5f}},
      {"beside", {1.2f, 3}, {0.5f, 0.5f}},          {"lineLeft", {-14.8f, -30.2f}, {0.5f, 0.5f}},
      {"lineRight", {14.9f, -29.8f}, {0.3f, 0.3f}}, {"belowLine", {3, -30.6f}, {0.5f, 0.5f}}};
  for (const Placed& b : boxes) Box(*engine, b.name, b.at, std::nullopt, false, b.size);
  engine->Frame();
  EXPECT_THAT(Contacts("border"),
              ElementsAre("border.enter:low", "border.stay:low", "border.enter:middle",
                          "border.stay:middle", "border.enter:high", "border.stay:high"));
  EXPECT_THAT(Contacts("line"), ElementsAre("line.enter:lineLeft", "line.stay:lineLeft",
                                            "line.enter:lineRight", "line.stay:lineRight"));
}

// Pairs that stand still keep their contact step after step; a change of layer, of the
// collision matrix or a move of a parent (a trigger without a body of its own) ends or
// starts them at the next step.
TEST(Triggers, StillPairsFollowLayerMatrixAndParentChanges) {
  auto engine = MakePhysicsEngine();
  SceneObject* holder = engine->CreateObject("holder");
  SceneObject* zone = engine->CreateObject("zone", holder);
  zone->AddComponent<Recorder>("zone");
  auto* zc = zone->AddComponent<BoxCollider2D>();
  zc->isTrigger = true;
  SceneObject* rock = Box(*engine, "rock", {0.3f, 0}, std::nullopt, false);
  engine->RunFrames(3);
  EXPECT_THAT(Contacts("zone"),
              ElementsAre("zone.enter:rock", "zone.stay:rock", "zone.stay:rock", "zone.stay:rock"));
  Journal().clear();
  rock->SetLayer(9);
  engine->Physics().SetLayersCollide(0, 9, false);
  engine->Frame();
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.exit:rock"));
  Journal().clear();
  engine->Physics().SetLayersCollide(0, 9, true);
  engine->RunFrames(2);
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.enter:rock", "zone.stay:rock", "zone.stay:rock"));
  Journal().clear();
  holder->SetPosition({3, 0, 0});
  engine->Frame();
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.exit:rock"));
  Journal().clear();
  holder->SetPosition({0, 0, 0});
  engine->Frame();
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.enter:rock", "zone.stay:rock"));
}

// The search keeps the boxes of colliders that did not move; a layer that changes alone
// (no move, no change of the matrix) must still end and start their pairs.
TEST(Triggers, LayerChangeAloneEndsAndStartsAStillPair) {
  auto engine = MakePhysicsEngine();
  engine->Physics().SetLayersCollide(0, 9, false);
  Box(*engine, "zone", {0, 0}, std::nullopt, true);
  SceneObject* rock = Box(*engine, "rock", {0.3f, 0}, std::nullopt, false);
  engine->RunFrames(2);
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.enter:rock", "zone.stay:rock", "zone.stay:rock"));
  Journal().clear();
  rock->SetLayer(9);
  engine->RunFrames(2);
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.exit:rock"));
  Journal().clear();
  rock->SetLayer(0);
  engine->Frame();
  EXPECT_THAT(Contacts("zone"), ElementsAre("zone.enter:rock", "zone.stay:rock"));
}

// A body that appears takes over the colliders on its object and below it; the other
// colliders keep their fixtures (a rebuild would drop their contacts for nothing).
TEST(Bodies, NewBodyRebuildsOnlyTheCollidersItTakesOver) {
  auto engine = MakePhysicsEngine();
  SceneObject* ground = Box(*engine, "ground", {0, -2}, std::nullopt, false, {10, 1});
  SceneObject* crate = Box(*engine, "crate", {3, 0}, std::nullopt, false);
  SceneObject* lid = engine->CreateObject("lid", crate);
  auto* lidBox = lid->AddComponent<BoxCollider2D>();
  engine->RunFrames(2);
  const auto* groundBox = ground->GetComponent<BoxCollider2D>();
  const auto* crateBox = crate->GetComponent<BoxCollider2D>();
  const uint32_t groundBuilds = Physics2DAccess::FixtureBuilds(*groundBox);
  const uint32_t crateBuilds = Physics2DAccess::FixtureBuilds(*crateBox);
  const uint32_t lidBuilds = Physics2DAccess::FixtureBuilds(*lidBox);
  auto* body = crate->AddComponent<Body2D>();
  engine->RunFrames(2);
  EXPECT_EQ(Physics2DAccess::FixtureBuilds(*groundBox), groundBuilds);
  EXPECT_GT(Physics2DAccess::FixtureBuilds(*crateBox), crateBuilds);
  EXPECT_GT(Physics2DAccess::FixtureBuilds(*lidBox), lidBuilds);
  EXPECT_EQ(crateBox->AttachedBody(), body);
  EXPECT_EQ(lidBox->AttachedBody(), body);
}

// A trigger without a body of its own is kept out of Box2D's broad phase; switched to
// solid it must stop what falls on it again, switched back let it through, and point
// queries find it either way.
TEST(Bodies, BodylessColliderSwitchedBetweenTriggerAndSolid) {
  auto engine = MakePhysicsEngine();
  SceneObject* ball = engine->CreateObject("ball");
  ball->SetLocalPosition({0, 2, 0});
  ball->AddComponent<Body2D>();
  ball->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  SceneObject* floor = engine->CreateObject("floor");
  auto* fc = floor->AddComponent<BoxCollider2D>();
  fc->SetSize({10, 1});
  fc->SetTrigger(true);
  engine->Frame();
  EXPECT_THAT(engine->Physics().OverlapPoint({3, 0}), ElementsAre(fc));
  fc->SetTrigger(false);
  engine->RunSeconds(1.5);
  EXPECT_NEAR(ball->Position().y, 0.75f, 0.05f) << "rests on the floor's top";
  EXPECT_THAT(engine->Physics().OverlapPoint({3, 0}), ElementsAre(fc));
  fc->SetTrigger(true);
  engine->RunSeconds(0.5);
  EXPECT_LT(ball->Position().y, 0.0f) << "falls through the trigger";
}

TEST(Bodies, DynamicBodyFallsLandsAndBouncesOnASolidBox) {
  auto engine = MakePhysicsEngine();
  SceneObject* ball = engine->CreateObject("ball");
  ball->SetLocalPosition({0, 3, 0});
  auto* body = ball->AddComponent<Body2D>();
  auto* bc = ball->AddComponent<BoxCollider2D>();
  bc->size = {0.5f, 0.5f};
  bc->bounciness = 0.8f;
  SceneObject* floor = engine->CreateObject("floor");
  floor->AddComponent<BoxCollider2D>()->size = {10, 1};
  float lowest = 10, vyMax = -100;
  bool bounced = false;
  for (int i = 0; i < 120; ++i) {
    engine->Frame();
    lowest = std::min(lowest, ball->Position().y);
    if (body->Velocity().y > 1.0f) bounced = true;
    vyMax = std::max(vyMax, body->Velocity().y);
  }
  EXPECT_GT(lowest, 0.6f) << "stops on the floor's top at 0.5 (plus half its own height)";
  EXPECT_TRUE(bounced);
}

TEST(Bodies, TypeGravityAndVelocityChangeAtRunTime) {
  auto engine = MakePhysicsEngine();
  SceneObject* o = engine->CreateObject("o");
  auto* b = o->AddComponent<Body2D>();
  o->AddComponent<BoxCollider2D>();
  b->SetVelocity({1, 0});
  b->SetGravityScale(0);
  engine->RunSeconds(1.0);
  EXPECT_NEAR(o->Position().x, 1.0f, 0.05f);
  EXPECT_NEAR(o->Position().y, 0.0f, 1e-4f);
  b->SetType(BodyType::Static);
  engine->RunSeconds(0.5);
  EXPECT_NEAR(o->Position().x, 1.0f, 0.05f);
  b->SetType(BodyType::Dynamic);
  b->SetVelocity({0, 0});
  b->AddForce({0, 5}, ForceMode::Impulse);  // mass 1: 5 units per second upward
  EXPECT_NEAR(b->Velocity().y, 5.0f, 1e-4f);
}

TEST(Bodies, TimeScaleZeroFreezesPhysics) {
  auto engine = MakePhysicsEngine();
  SceneObject* o = engine->CreateObject("o");
  o->AddComponent<Body2D>();
  o->AddComponent<BoxCollider2D>();
  engine->GetTime().timeScale = 0;
  engine->RunFrames(60);
  EXPECT_EQ(o->Position().y, 0.0f);
}

}  // namespace
// Templates under tests/fixtures/templates/bad/ whose values each fit a float but whose
// products (scale times size, a parent's scale times a position) or kind (a box thinner
// than Box2D's weld distance, a negative damping) are beyond what Box2D accepts: they
// step without an assertion, the unplaceable at the origin.
TEST(Bodies, ExtremeTemplatesStepWithoutTrippingThePhysics) {
  for (const char* name :
       {"huge_scaled_box", "far_box", "thin_box", "negative_damping", "infinite_position"}) {
    SCOPED_TRACE(name);
    auto engine = MakeEngine();
    const Template* tpl = engine->GetContent().GetTemplate(std::string("templates/bad/") + name);
    ASSERT_NE(tpl, nullptr);
    SceneObject* o = engine->Instantiate(*tpl, {0, 0, 0});
    engine->RunFrames(3);
    EXPECT_NE(o, nullptr);
  }
}

}  // namespace platform::test

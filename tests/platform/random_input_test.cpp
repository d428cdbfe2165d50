#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/platform/test_support.h"

namespace platform::test {
namespace {

TEST(Random, SeededSourcesRepeatAndDrawWithinTheirBounds) {
  GameRandom a(7), b(7);
  EngineRandom ea(7), eb(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int n = a.Next(-2, 3);
    EXPECT_EQ(n, b.Next(-2, 3));
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3) << "upper bound excluded";
    seen.insert(n);
    const double d = a.NextDouble();
    EXPECT_EQ(d, b.NextDouble());
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    const Vec2 p = ea.InsideUnitCircle();
    EXPECT_EQ(p, eb.InsideUnitCircle());
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    const float r = ea.Range(2.0f, 2.5f);
    EXPECT_EQ(r, eb.Range(2.0f, 2.5f));
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 2.5f);
  }
  // The half-open range -2 to 3 holds five integers, and 2000 draws make missing one of them
  // practically impossible.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.Next(4, 4), 4) << "an empty range gives its lower bound";
  EXPECT_EQ(EngineRandom(1).Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, FixedSeedPolicyGivesEveryRunTheSameSources) {
  SeedPolicy::Fix(99);
  GameRandom a(SeedPolicy::Next(3)), b(SeedPolicy::Next(3)), other(SeedPolicy::Next(4));
  // The seeds are already taken, so releasing here leaves these sources unchanged and keeps the
  // fixed seed out of later tests.
  SeedPolicy::Release();
  const int first = a.Next(0, 1000000);
  EXPECT_EQ(first, b.Next(0, 1000000));
  EXPECT_NE(first, other.Next(0, 1000000)) << "each salt gives an independent stream";
}

TEST(Input, ArrowKeysTiltTheEmulatedPhoneSmoothly) {
  Input in;
  in.BeginFrame(1.0f / 60);
  EXPECT_EQ(in.Acceleration().x, 0.0f);
  in.SetKey(Key::Right, true);
  float last = 0;
  // Six frames are 0.1 seconds, too short to reach the full tilt; the 60 frames after them add a
  // whole second.
  for (int i = 0; i < 6; ++i) {
    in.BeginFrame(1.0f / 60);
    EXPECT_GT(in.Acceleration().x, last) << "ramps, does not jump";
    last = in.Acceleration().x;
  }
  EXPECT_LT(last, Input::kMaxEmulatedTilt);
  for (int i = 0; i < 60; ++i) in.BeginFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(in.Acceleration().x, Input::kMaxEmulatedTilt);
  EXPECT_EQ(in.SensorAcceleration(), (Vec3{0, 0, -1})) << "no sensor reads the keys";
  in.SetKey(Key::Right, false);
  for (int i = 0; i < 60; ++i) in.BeginFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.0f);
  // A real sensor takes over for good.
  in.SetSensorAcceleration({0.2f, 0.1f, -0.9f});
  // Held Left would pull x below zero if the keys still counted, so a steady 0.2 proves the sensor
  // wins.
  in.SetKey(Key::Left, true);
  in.BeginFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.2f);
  EXPECT_EQ(in.SensorAcceleration(), (Vec3{0.2f, 0.1f, -0.9f}));
}

// Touch steering holds A or D from the frame after a finger's press, by the side of the
// latest unclaimed finger, and only while it is on.
TEST(Input, FingersHeldLeftOrRightSteerAsAAndD) {
  using S = Input::Side;
  struct Finger {
    int64_t id;
    S side;
    bool claimed;
  };
  struct Case {
    const char* name;
    bool touchSteering;
    std::vector<Finger> fingers;  // down in this order, one frame before the reading
    const char* held;             // "A", "D" or ""
  };
  const std::vector<Case> cases = {
      {"left half", true, {{1, S::Left, false}}, "A"},
      {"right half", true, {{1, S::Right, false}}, "D"},
      {"touch steering off", false, {{1, S::Right, false}}, ""},
      {"on a control", true, {{1, S::Left, true}}, ""},
      {"the latest finger wins", true, {{1, S::Left, false}, {2, S::Right, false}}, "D"},
      {"a claimed later finger does not", true, {{1, S::Left, false}, {2, S::Right, true}}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    in.SetTouchSteering(c.touchSteering);
    in.BeginFrame(1.0f / 60);
    for (const Finger& f : c.fingers) {
      in.SetFinger(f.id, {10, 10}, f.side, true);
      if (f.claimed) in.ClaimFinger(f.id);
    }
    EXPECT_FALSE(in.GetKey(Key::A) || in.GetKey(Key::D)) << "not in the frame of the press";
    in.BeginFrame(1.0f / 60);
    const std::string held = in.GetKey(Key::A) ? "A" : in.GetKey(Key::D) ? "D" : "";
    EXPECT_EQ(held, c.held);
    EXPECT_FALSE(in.GetKeyDown(Key::A) || in.GetKeyDown(Key::D)) << "no key edges";
  }
}

TEST(Input, AFingerSteersByWhereItIsAndStopsWhenLifted) {
  Input in;
  in.SetTouchSteering(true);
  in.SetFinger(4, {10, 10}, Input::Side::Left, true);
  in.BeginFrame(1.0f / 60);
  EXPECT_TRUE(in.GetKey(Key::A));
  in.SetFinger(4, {500, 10}, Input::Side::Right, true);  // slid across the middle
  EXPECT_TRUE(in.GetKey(Key::D));
  EXPECT_FALSE(in.GetKey(Key::A));
  in.SetFinger(4, {500, 10}, Input::Side::Right, false);
  EXPECT_FALSE(in.GetKey(Key::D)) << "lifting stops at once";
  in.SetFinger(5, {10, 10}, Input::Side::Left, true);
  in.BeginFrame(1.0f / 60);
  in.ReleaseAll();
  EXPECT_FALSE(in.GetKey(Key::A)) << "a focus loss lets go of the fingers";
}

// Under touch steering a motion sensor does not tilt (the keys do, as without one); back
// to tilt, its latest reading counts at once.
TEST(Input, TouchSteeringTurnsTheSensorsTiltOff) {
  Input in;
  in.SetSensorAcceleration({0.3f, -0.9f, -0.1f});
  in.BeginFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.3f);
  in.SetTouchSteering(true);
  in.SetSensorAcceleration({0.4f, -0.9f, -0.1f});
  in.BeginFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.0f);
  EXPECT_EQ(in.SensorAcceleration(), (Vec3{0, 0, -1})) << "the calibration takes a level phone";
  in.SetKey(Key::Right, true);
  in.BeginFrame(1.0f / 60);
  EXPECT_GT(in.Acceleration().x, 0.0f) << "the arrow keys tilt the virtual phone";
  EXPECT_TRUE(in.HasSensorReading());
  in.SetTouchSteering(false);
  EXPECT_EQ(in.Acceleration(), (Vec3{0.4f, -0.9f, -0.1f}));
}

TEST(Input, OrientationGivesGravityInTheSensorsConvention) {
  struct Case {
    const char* name;
    float beta, gamma;
    Vec3 expected;
  };
  const std::vector<Case> cases = {
      {"lying flat, face up", 0, 0, {0, 0, -1}},
      {"held upright", 90, 0, {0, -1, 0}},
      {"upright, turned about its upright axis", 90, 40, {0, -1, 0}},
      {"flat, right edge lowered", 0, 30, {0.5f, 0, -0.866025f}},
      {"half raised, right edge lowered", 60, 40, {0.321394f, -0.866025f, -0.383022f}},
      {"half raised, left edge lowered", 60, -40, {-0.321394f, -0.866025f, -0.383022f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 g = GravityFromOrientation(c.beta, c.gamma);
    EXPECT_NEAR(g.x, c.expected.x, 1e-5);
    EXPECT_NEAR(g.y, c.expected.y, 1e-5);
    EXPECT_NEAR(g.z, c.expected.z, 1e-5);
  }
}

TEST(Input, ScriptedInputArrivesInItsFrameWithEdges) {
  auto engine = MakeEngine();
  struct Probe : Component {
    std::vector<std::string> seen;
    void Update() override {
      Input& in = GetEngine().GetInput();
      const auto f = std::to_string(GetEngine().GetTime().frameCount);
      if (in.GetKeyDown(Key::Space)) seen.push_back("down@" + f);
      if (in.GetKey(Key::Space)) seen.push_back("held@" + f);
      if (in.GetKeyUp(Key::Space)) seen.push_back("up@" + f);
      if (in.Acceleration().x > 0.2f) seen.push_back("tilt@" + f);
    }
  };
  auto* p = engine->CreateObject("probe")->AddComponent<Probe>();
  engine->Script().KeyDown(2, Key::Space);
  engine->Script().KeyUp(4, Key::Space);
  engine->Script().Tilt(5, {0.3f, 0, -1});
  engine->RunFrames(5);
  // The press frame reports both down and held, while the release frame reports only up. Five
  // frames reach frame 5, so counting starts at 1.
  EXPECT_EQ(p->seen, (std::vector<std::string>{"down@2", "held@2", "held@3", "up@4", "tilt@5"}));
}

}  // namespace
}  // namespace platform::test

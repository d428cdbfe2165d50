/*
 * Checks that equally seeded random sources give equal streams within their bounds, and that the
 * input layer turns keys, a sensor and scripted events into per-frame state. The random tests draw
 * from twin sources in lockstep, so one extra draw on either side would shift every later
 * comparison. The input tests depend on BeginFrame, which advances the emulated tilt by the time
 * it is given.
 */
#include <gtest/gtest.h>

#include <set>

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

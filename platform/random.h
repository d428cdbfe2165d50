#pragma once
// Random sources. Both wrap std::mt19937 so that a seed reproduces a run exactly on
// every machine (the distributions are written out here, not taken from <random>,
// whose results differ between standard libraries).

#include <cstdint>
#include <random>
#include <vector>

#include "platform/math.h"

namespace platform {

// Seed drawn from the clock: the default of every source unless a seed is given.
uint32_t ClockSeed();

// The engine's own source: points inside a circle and floats within inclusive bounds.
class EngineRandom {
 public:
  explicit EngineRandom(uint32_t seed = ClockSeed()) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Uniform in [min, max], both bounds included; the bounds may come in either order.
  float Range(float min, float max);
  // Uniform point in the disc of radius 1 around the origin.
  Vec2 InsideUnitCircle();

 private:
  std::mt19937 gen_;
};

// The game's shared generator type: an integer draw with the upper bound excluded and
// a real draw in [0, 1).
class GameRandom {
 public:
  explicit GameRandom(uint32_t seed = ClockSeed()) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Uniform integer in [minValue, maxValue - 1]; returns minValue when the range is
  // empty (maxValue <= minValue).
  int32_t Next(int32_t minValue, int32_t maxValue);
  // Uniform in [0, 1).
  double NextDouble();

 private:
  std::mt19937 gen_;
};

// The seed that "--seed N" fixes for every source created afterwards, or none.
// Sources created by the game ask this instead of the clock when it is set.
struct SeedPolicy {
  static void Fix(uint32_t seed);
  static void Release();
  static bool IsFixed();
  // The fixed seed plus `salt`, so that independent sources do not mirror each other;
  // the clock when not fixed.
  static uint32_t Next(uint32_t salt);

  // Every seed Next() has drawn from the clock, in order, with the salt it was asked
  // with, so that a record of the run can keep them as drawn.
  struct ClockDraw {
    uint32_t salt = 0;
    uint32_t seed = 0;
    bool operator==(const ClockDraw&) const = default;
  };
  static const std::vector<ClockDraw>& ClockDraws();
  // A replay: Next(salt) hands back the seeds drawn with that salt, in their order,
  // instead of drawing from the clock (the clock again once they are used up). Keyed by
  // salt, so a source the replay does not make (the autopilot's) shifts no other.
  static void ReplayClockDraws(const std::vector<ClockDraw>& draws);
  // A value the run reads from the clock that is not a seed (the daily climb's day):
  // kept among the clock's draws with its salt like a seed, and in a replay handed back by
  // that salt instead of `fromClock`. Only for a launch that is not seeded (IsFixed()
  // false: a seeded launch derives such values from its seed).
  static uint32_t ClockValue(uint32_t salt, uint32_t fromClock);
  // What ClockValue(salt, fromClock) would return now, neither kept nor used up: for a
  // value only shown before the run reads it (the home screen naming the day's theme), so
  // showing it changes no record and no replay.
  static uint32_t PeekClockValue(uint32_t salt, uint32_t fromClock);
};

}  // namespace platform

#include "platform/random.h"

#include <chrono>
#include <deque>
#include <map>
#include <cmath>

namespace platform {
namespace {
// 53 random bits into [0, 1).
double Unit53(std::mt19937& g) {
  // Keeps 27 and 26 bits; a * 2^26 + b stays below 2^53, so the result never reaches 1.
  const uint64_t a = g() >> 5, b = g() >> 6;
  return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) *
         (1.0 / 9007199254740992.0);
}

struct SeedState {
  bool fixed = false;
  uint32_t seed = 0;
  std::vector<SeedPolicy::ClockDraw> clockDraws;
  std::map<uint32_t, std::deque<uint32_t>> replay;  // by salt
};
SeedState& Seeds() {
  static SeedState s;
  return s;
}
}  // namespace

uint32_t ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(now ^ (now >> 32));
}

float EngineRandom::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 24 bits over the closed interval, so that both bounds can come out.
  const uint32_t r = gen_() >> 8;
  const float t = static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

Vec2 EngineRandom::InsideUnitCircle() {
  // Rejection sampling keeps the distribution uniform over the disc.
  for (;;) {
    const float x = static_cast<float>(Unit53(gen_) * 2.0 - 1.0);
    const float y = static_cast<float>(Unit53(gen_) * 2.0 - 1.0);
    // Each try costs four generator words, rejected or not.
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

int32_t GameRandom::Next(int32_t minValue, int32_t maxValue) {
  if (maxValue <= minValue) return minValue;
  // Widened first because the span can exceed int32_t. For (-2, 3) it is 5; a draw of 0.5 gives
  // offset 2, hence 0.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue);
  const auto offset = static_cast<uint64_t>(Unit53(gen_) * static_cast<double>(span));
  return static_cast<int32_t>(static_cast<int64_t>(minValue) + static_cast<int64_t>(offset));
}

double GameRandom::NextDouble() {
  return Unit53(gen_);
}

void SeedPolicy::Fix(uint32_t seed) {
  Seeds().fixed = true;
  Seeds().seed = seed;
}
void SeedPolicy::Release() {
  Seeds().fixed = false;
}
bool SeedPolicy::IsFixed() {
  return Seeds().fixed;
}
uint32_t SeedPolicy::Next(uint32_t salt) {
  SeedState& s = Seeds();
  if (s.fixed) return s.seed + salt * 2654435761u;
  uint32_t drawn = 0;
  if (auto it = s.replay.find(salt); it != s.replay.end() && !it->second.empty()) {
    drawn = it->second.front();
    it->second.pop_front();
  } else {
    drawn = ClockSeed() ^ (salt * 2654435761u);
  }
  s.clockDraws.push_back({salt, drawn});
  return drawn;
}
uint32_t SeedPolicy::ClockValue(uint32_t salt, uint32_t fromClock) {
  SeedState& s = Seeds();
  uint32_t value = fromClock;
  if (auto it = s.replay.find(salt); it != s.replay.end() && !it->second.empty()) {
    value = it->second.front();
    it->second.pop_front();
  }
  s.clockDraws.push_back({salt, value});
  return value;
}

uint32_t SeedPolicy::PeekClockValue(uint32_t salt, uint32_t fromClock) {
  const SeedState& s = Seeds();
  if (auto it = s.replay.find(salt); it != s.replay.end() && !it->second.empty())
    return it->second.front();
  return fromClock;
}

const std::vector<SeedPolicy::ClockDraw>& SeedPolicy::ClockDraws() {
  return Seeds().clockDraws;
}
void SeedPolicy::ReplayClockDraws(const std::vector<ClockDraw>& draws) {
  SeedState& s = Seeds();
  s.replay.clear();
  for (const ClockDraw& d : draws) s.replay[d.salt].push_back(d.seed);
  s.clockDraws.clear();
}

}  // namespace platform

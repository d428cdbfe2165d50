#include "level/layout_source.h"

#include <memory>
#include <optional>

#include "level/platform_maker.h"
#include "meta/climb_mode.h"
#include "platform/engine.h"

namespace {

struct FixedPair {
  platform::GameRandom choices;
  platform::EngineRandom places;
};

struct LayoutState {
  std::optional<FixedPair> fixed;
  uint32_t load = 0;  // loads of the game scene since the fixed climb's start
};

LayoutState& State() {
  static LayoutState state;
  return state;
}

// SplitMix32's finaliser: neighbouring inputs give seeds far apart.
uint32_t Mix(uint32_t x) {
  x += 0x9e3779b9u;
  x = (x ^ (x >> 16)) * 0x21f0aaadu;
  x = (x ^ (x >> 15)) * 0x735a2d97u;
  return x ^ (x >> 15);
}

FixedPair MakePair(uint32_t climbSeed, uint32_t load) {
  const LayoutSource::Seeds s = LayoutSource::SeedsFor(climbSeed, load);
  return FixedPair{platform::GameRandom(s.choices), platform::EngineRandom(s.places)};
}

}  // namespace

LayoutSource::Seeds LayoutSource::SeedsFor(uint32_t climbSeed, uint32_t load) {
  const uint32_t base = Mix(climbSeed ^ Mix(load));
  return Seeds{Mix(base ^ 0x636c6d62u), Mix(base ^ 0x706c6163u)};
}

void LayoutSource::PrepareForLoad(bool resurrection) {
  LayoutState& s = State();
  const ClimbMode& mode = ClimbMode::Current();
  if (!mode.FixedLayout()) {
    s.fixed.reset();
    s.load = 0;
    return;
  }
  s.load = resurrection ? s.load + 1 : 0;
  s.fixed.emplace(MakePair(mode.seed, s.load));
}

platform::GameRandom* LayoutSource::Choices() {
  if (!ClimbMode::Current().FixedLayout()) return PlatformMaker::random.get();
  LayoutState& s = State();
  if (!s.fixed) s.fixed.emplace(MakePair(ClimbMode::Current().seed, s.load));
  return &s.fixed->choices;
}

platform::Vec2 LayoutSource::InsideUnitCircle() {
  if (!ClimbMode::Current().FixedLayout())
    return platform::Engine::Current().Random().InsideUnitCircle();
  LayoutState& s = State();
  if (!s.fixed) s.fixed.emplace(MakePair(ClimbMode::Current().seed, s.load));
  return s.fixed->places.InsideUnitCircle();
}

void LayoutSource::Reset() {
  State().fixed.reset();
  State().load = 0;
}

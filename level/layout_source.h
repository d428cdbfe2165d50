#pragma once
// Where a climb's layout draws from: which platform, danger, booster and coin comes, where
// each lies and how fast a moving platform goes.
//
// An ordinary climb draws them as the design has it: the choices from the game's shared
// source (PlatformMaker::random), the places from the engine's, interleaved with every
// other draw of the run (the jump sounds, the shells, the grannies' own draws), so the
// layout of a seed depends on how the player jumps and throws and on the granny.
//
// A fixed climb (ClimbMode::FixedLayout: the day's, a friend's challenge) draws them from a
// pair of sources of its own, seeded by the climb's seed and nothing else, and nothing but
// the layout draws from them: the same seed makes the same platforms, dangers, boosters
// and coins in the same places for every player, whatever the granny, the input and the
// frame the climb began in. Everything that depends on the player keeps drawing from the
// shared sources.
//
// Contract:
// - PrepareForLoad is called once per load of the game scene, before any layout draw (the
//   generator's PrepareRandom). In a fixed climb it makes the pair anew: for a first start
//   from the climb's seed alone, for each resurrection after it from the seed and the
//   resurrection's number, so a rescued climb goes on with a layout of its own that does
//   not repeat its start.
// - In an ordinary climb the accessors hand out exactly the design's sources, so its runs
//   are as before, draw for draw.
#include <cstdint>

#include "platform/math.h"
#include "platform/random.h"

class LayoutSource {
 public:
  static void PrepareForLoad(bool resurrection);

  // The source of the layout's choices (templates, chances, a mover's speed): the shared
  // one in an ordinary climb (null before a game scene made it), the climb's own in a
  // fixed one (made on first use if no load prepared it).
  static platform::GameRandom* Choices();
  // A point in the unit disc for a place: the engine's source in an ordinary climb.
  static platform::Vec2 InsideUnitCircle();

  // The seeds of a fixed climb's pair for its `load`-th load (0: its start), one for the
  // choices and one for the places.
  struct Seeds {
    uint32_t choices;
    uint32_t places;
  };
  static Seeds SeedsFor(uint32_t climbSeed, uint32_t load);

  // Forgets the fixed climb's pair (tests; a new launch).
  static void Reset();
};

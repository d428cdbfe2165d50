#pragma once
// BoosterTally: how many boosters the character has taken since the program started,
// by kind, for the run reports of headless runs and tests. The counts only grow; a
// report takes the difference between the end and the start of its run. The game never
// reads them.
#include <array>
#include <cstdint>

struct BoosterTally {
  enum Kind { kSpring, kBigSpring, kShield, kLiftSmall, kLiftBig, kKinds };
  // Spring jumps made, shields touched, lifts started (a lifting booster touched during a
  // lift starts none).
  static inline std::array<int64_t, kKinds> taken{};

  static void Add(Kind k) { ++taken[k]; }
  static int64_t Total() {
    int64_t n = 0;
    for (int64_t v : taken) n += v;
    return n;
  }
};

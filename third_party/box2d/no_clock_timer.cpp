// Box2D's profile timer without a clock: every reading is 0 ms.
//
// Replaces src/common/b2_timer.cpp in the game's build. b2World::Step, b2World::Solve,
// b2Island::Solve and b2TimeOfImpact start timers only to fill b2Profile (and the
// b2_toi* statistics); the simulation never reads them, and the game does not either.
#include "box2d/b2_timer.h"

b2Timer::b2Timer() {
#if defined(_WIN32)
  m_start = 0.0;
#elif defined(__linux__) || defined(__APPLE__)
  m_start_sec = 0;
  m_start_usec = 0;
#endif
}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
  return 0.0f;
}

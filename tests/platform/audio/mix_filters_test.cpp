// The mix for a phone's speaker: the master limiter and the small-speaker shaping.
#include "platform/audio/mix_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo: a sine of `hz` at `level` of full scale (clamped to S16, as a mixer
// that sums loud sounds clamps), left and right alike.
std::vector<int16_t> Sine(double hz, double level, double seconds) {
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> s(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    const double v = std::clamp(level * std::sin(2 * kPi * hz * i / kRate), -1.0, 1.0);
    s[2 * i] = s[2 * i + 1] = static_cast<int16_t>(std::lround(v * 32767));
  }
  return s;
}

double Rms(const std::vector<int16_t>& s, size_t from = 0) {
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(s.size() - from)) / 32767.0;
}

int PeakOf(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int{v}));
  return p;
}

TEST(PeakLimiter, KeepsALoudMixBelowItsCeilingAndRecoversAfterIt) {
  // A mix at full scale, then made up by 3 (the master's make-up gain), then quiet.
  std::vector<int16_t> loud = Sine(220, 1.0, 0.5);
  const std::vector<int16_t> quiet = Sine(220, 0.05, 1.0);
  loud.insert(loud.end(), quiet.begin(), quiet.end());
  platform::PeakLimiter limiter(0.891f, 0.12f, kRate, 3.0f);
  // In the chunks SDL's callback hands it.
  for (size_t f = 0; f < loud.size() / 2; f += 1024)
    limiter.Process(loud.data() + 2 * f, std::min<size_t>(1024, loud.size() / 2 - f));
  EXPECT_LE(PeakOf(loud), static_cast<int>(0.891f * 32767) + 1);
  // The quiet part's last half second is back at the full make-up: 0.05 x 3.
  EXPECT_NEAR(Rms(loud, loud.size() - kRate), 0.15 / std::sqrt(2.0), 0.01);
  EXPECT_GT(limiter.Gain(), 0.99f);
}

TEST(ShapeForSmallSpeakers, TakesOutWhatAPhoneCannotPlayAndKeepsItsCeiling) {
  struct Case {
    double hz;
    double keptAtLeast, keptAtMost;  // RMS after / before
  };
  for (const Case c : {Case{41, 0.0, 0.12}, Case{1000, 0.95, 1.05}, Case{3500, 1.2, 1.45}}) {
    SCOPED_TRACE(c.hz);
    std::vector<int16_t> s = Sine(c.hz, 0.5, 1.0);
    const double before = Rms(s, 2 * kRate / 4);
    platform::ShapeForSmallSpeakers(s, 80, 2.5, true, 0.79, kRate);
    const double after = Rms(s, 2 * kRate / 4);
    EXPECT_GE(after / before, c.keptAtLeast);
    EXPECT_LE(after / before, c.keptAtMost);
    EXPECT_LE(PeakOf(s), static_cast<int>(0.79 * 32767) + 1);
  }
  // Nothing asked, nothing changed.
  std::vector<int16_t> s = Sine(41, 0.5, 0.1);
  const std::vector<int16_t> copy = s;
  platform::ShapeForSmallSpeakers(s, 0, 0, false, 0.79, kRate);
  EXPECT_EQ(s, copy);
}

// A corner from a score or from code may be anywhere, NaN included: the filter made from it
// is finite and stable (both poles inside the unit circle), and shaping with it keeps the
// clip finite and below its ceiling. A corner at or below 1 Hz passes what is audible; one
// at or past Nyquist stands at the top of the band.
TEST(ShapeForSmallSpeakers, AHighPassCornerNearZeroOrPastNyquistNeitherBlowsUpNorGoesNaN) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    double hz;
    double keptAtLeast, keptAtMost;  // RMS of a 1 kHz sine after / before
  };
  for (const Case c : {Case{1e-300, 0.99, 1.01}, Case{1e-30, 0.99, 1.01}, Case{1e-6, 0.99, 1.01},
                       Case{0.5, 0.99, 1.01}, Case{kRate / 2.0, 0.0, 0.01},
                       Case{kRate * 1.0, 0.0, 0.01}, Case{1e300, 0.0, 0.01},
                       Case{inf, 0.0, 0.01}}) {
    SCOPED_TRACE(c.hz);
    double k[5];
    platform::Biquad::HighPass(c.hz, 0.707, kRate).Coefficients(k);
    for (double v : k) EXPECT_TRUE(std::isfinite(v));
    // Stable: |a2| < 1 and |a1| < 1 + a2.
    EXPECT_LT(std::abs(k[4]), 1.0);
    EXPECT_LT(std::abs(k[3]), 1.0 + k[4]);

    std::vector<int16_t> s = Sine(1000, 0.5, 1.0);
    const double before = Rms(s, 2 * kRate / 4);
    platform::ShapeForSmallSpeakers(s, c.hz, 0, false, 0.79, kRate);
    const double after = Rms(s, 2 * kRate / 4);
    EXPECT_GE(after / before, c.keptAtLeast);
    EXPECT_LE(after / before, c.keptAtMost);
    EXPECT_LE(PeakOf(s), static_cast<int>(0.79 * 32767) + 1);
  }
  // Nonsense in from code: a NaN corner, Q or rate makes no NaN filter either.
  struct Odd {
    double hz, q, rate;
  };
  for (const Odd o : {Odd{nan, 0.707, kRate}, Odd{80, nan, kRate}, Odd{80, 0.707, nan},
                      Odd{80, 0.707, 0}, Odd{80, 0.707, 1}, Odd{80, -1, kRate}}) {
    SCOPED_TRACE(testing::Message() << o.hz << " Hz, Q " << o.q << ", rate " << o.rate);
    double k[5];
    platform::Biquad::HighPass(o.hz, o.q, o.rate).Coefficients(k);
    for (double v : k) EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(std::abs(k[4]), 1.0);
    EXPECT_LT(std::abs(k[3]), 1.0 + k[4]);
  }
  // A NaN corner in the shaping is none, as 0 is.
  std::vector<int16_t> s = Sine(41, 0.5, 0.1);
  const std::vector<int16_t> copy = s;
  platform::ShapeForSmallSpeakers(s, nan, 0, false, 0.79, kRate);
  EXPECT_EQ(s, copy);
}

}  // namespace

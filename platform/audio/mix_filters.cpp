#include "platform/audio/mix_filters.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kPresenceHz = 3500.0;
constexpr double kPresenceQ = 0.9;
constexpr double kHighPassQ = 0.707;
// How much of a loop's end warms the filters before its start is filtered.
constexpr double kLoopWarmSeconds = 0.5;

// std::clamp, except that NaN becomes `lo` (std::clamp passes it on, and one NaN
// coefficient makes every later sample NaN).
double Clamp(double v, double lo, double hi) {
  return v >= lo ? (v <= hi ? v : hi) : lo;
}

// The angle per sample of a corner of `hz`, the corner held from 1 Hz to 0.45 of the rate
// (below Nyquist, where the cookbook forms stay stable); false for a rate that has no such
// band (NaN, infinite, or below 2.3 Hz), where a filter passes its input as it is.
bool CornerAngle(double hz, double rate, double* w) {
  if (!(rate * 0.45 >= 1.0) || !std::isfinite(rate)) return false;
  *w = 2 * kPi * Clamp(hz, 1.0, rate * 0.45) / rate;
  return true;
}

}  // namespace

Biquad Biquad::HighPass(double hz, double q, double rate) {
  Biquad f;
  double w = 0;
  if (!CornerAngle(hz, rate, &w)) return f;
  const double alpha = std::sin(w) / (2 * Clamp(q, 0.1, HUGE_VAL));
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::Peaking(double hz, double q, double gainDb, double rate) {
  Biquad f;
  double w = 0;
  if (!CornerAngle(hz, rate, &w)) return f;
  const double a = std::pow(10.0, std::isnan(gainDb) ? 0.0 : Clamp(gainDb, -48.0, 48.0) / 40.0);
  const double alpha = std::sin(w) / (2 * Clamp(q, 0.1, HUGE_VAL));
  const double c = std::cos(w);
  const double a0 = 1 + alpha / a;
  f.b0_ = (1 + alpha * a) / a0;
  f.b1_ = -2 * c / a0;
  f.b2_ = (1 - alpha * a) / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha / a) / a0;
  return f;
}

double Biquad::Process(double x, int ch) {
  // Transposed direct form II.
  const double y = b0_ * x + z1_[ch];
  z1_[ch] = b1_ * x - a1_ * y + z2_[ch];
  z2_[ch] = b2_ * x - a2_ * y;
  return y;
}

namespace {

// Rounds to the nearest whole number, halves away from zero (std::lround is a library
// call, a quarter of a loop clip's shaping).
inline int Round(double x) {
  return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5);
}

// A cascade of three biquads over interleaved stereo (unused stages pass the signal as
// it is), its state in locals: the filters run at the speed of their arithmetic, not of
// memory round trips (a loop clip of 30 s is 1.3 million frames).
struct Cascade {
  static constexpr int kStages = 3;
  double c[kStages][5] = {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
  int used = 0;

  void Add(const Biquad& b) {
    if (used < kStages) b.Coefficients(c[used++]);
  }

  // Filters frames [from, to) of `pcm` scaled by `inGain`; with `write`, stores the
  // results and returns their peak.
  int Run(std::vector<int16_t>& pcm, size_t from, size_t to, double inGain, bool write,
          double state[kStages][2][2]) const {
    double z[kStages][2][2];
    std::copy(&state[0][0][0], &state[0][0][0] + kStages * 4, &z[0][0][0]);
    int peak = 0;
    for (size_t i = from; i < to; ++i) {
      for (int ch = 0; ch < 2; ++ch) {
        double x = pcm[2 * i + ch] * inGain;
        for (int k = 0; k < kStages; ++k) {
          const double y = c[k][0] * x + z[k][ch][0];
          z[k][ch][0] = c[k][1] * x - c[k][3] * y + z[k][ch][1];
          z[k][ch][1] = c[k][2] * x - c[k][4] * y;
          x = y;
        }
        if (write) {
          const int v = Round(std::clamp(x, -32767.0, 32767.0));
          pcm[2 * i + ch] = static_cast<int16_t>(v);
          peak = std::max(peak, v < 0 ? -v : v);
        }
      }
    }
    std::copy(&z[0][0][0], &z[0][0][0] + kStages * 4, &state[0][0][0]);
    return peak;
  }
};

}  // namespace

void ShapeForSmallSpeakers(std::vector<int16_t>& pcm, double highpassHz, double presenceDb,
                           bool loop, double ceiling, int rate) {
  const bool highpass = highpassHz > 0;
  const bool presence = presenceDb != 0 && !std::isnan(presenceDb);
  if (!highpass && !presence) return;
  const size_t frames = pcm.size() / 2;
  if (frames == 0) return;
  Cascade cascade;
  if (highpass) {
    // Two in a row: 24 dB per octave below the corner.
    cascade.Add(Biquad::HighPass(highpassHz, kHighPassQ, rate));
    cascade.Add(Biquad::HighPass(highpassHz, kHighPassQ, rate));
  }
  if (presence) cascade.Add(Biquad::Peaking(kPresenceHz, kPresenceQ, presenceDb, rate));
  // One pass, in place, at kHeadroom of the level so that nothing the filters raise can
  // pass full scale; then one scaling pass up (or down) to the ceiling at most.
  constexpr double kHeadroom = 0.5;
  double state[Cascade::kStages][2][2] = {};
  if (loop) {
    const size_t warm = std::min(frames, static_cast<size_t>(kLoopWarmSeconds * rate));
    cascade.Run(pcm, frames - warm, frames, kHeadroom, false, state);
  }
  const int peak = cascade.Run(pcm, 0, frames, kHeadroom, true, state);
  if (peak == 0) return;
  const double gain = std::min(1.0 / kHeadroom, ceiling * 32767.0 / peak);
  for (int16_t& v : pcm) v = static_cast<int16_t>(Round(v * gain));
}

PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds, int rate, float makeUp)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      makeUp_(std::clamp(makeUp, 0.0f, 16.0f)),
      release_(static_cast<float>(
          1.0 - std::exp(-1.0 / (std::max(0.001f, releaseSeconds) * std::max(rate, 1000))))) {}

void PeakLimiter::Process(int16_t* s, size_t frames) {
  const float limit = ceiling_ * 32767.0f;
  for (size_t i = 0; i < frames; ++i) {
    const float l = s[2 * i] * makeUp_, r = s[2 * i + 1] * makeUp_;
    const float peak = std::max(std::abs(l), std::abs(r));
    gain_ += (1.0f - gain_) * release_;
    // Instant attack: the gain this frame is never more than the sample allows.
    if (peak * gain_ > limit) gain_ = limit / peak;
    s[2 * i] = static_cast<int16_t>(std::lround(l * gain_));
    s[2 * i + 1] = static_cast<int16_t>(std::lround(r * gain_));
  }
}

}  // namespace platform

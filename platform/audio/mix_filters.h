#pragma once
// The mix made for a phone's speaker: the filters a clip is shaped with after it is
// rendered, and the limiter on the master output.
//
// - Biquad: a second-order filter (the usual cookbook forms), one state per channel. Any
//   numbers make a finite, stable filter: the corner is held from 1 Hz to 0.45 of the
//   sample rate (NaN: 1 Hz), Q at 0.1 or more, a bell's gain within 48 dB (NaN: 0), and a
//   rate with no such band (NaN, infinite, below 2.3 Hz) makes a filter that passes its
//   input as it is.
// - ShapeForSmallSpeakers: a high-pass (a phone's speaker plays nothing below about
//   100 Hz; energy there only eats headroom) and a presence bell at 3.5 kHz, applied to
//   interleaved stereo S16 in place. A looping clip is filtered as a loop: the filters
//   run once over its end first, so the join stays seamless. Afterwards the clip is
//   scaled down, whole, when its peak passes `ceiling` (the filters can raise a peak).
// - PeakLimiter: keeps every output sample at or below its ceiling (instant attack, a
//   smooth release), so that no mix of many sounds reaches full scale. It holds no
//   buffers: Process works in place on any number of frames, on the audio thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Biquad {
 public:
  static Biquad HighPass(double hz, double q, double sampleRate);
  // A bell of `gainDb` around `hz`, `q` wide.
  static Biquad Peaking(double hz, double q, double gainDb, double sampleRate);

  double Process(double x, int channel);
  // b0, b1, b2, a1, a2 (normalised by a0).
  void Coefficients(double out[5]) const {
    out[0] = b0_, out[1] = b1_, out[2] = b2_, out[3] = a1_, out[4] = a2_;
  }
  void Reset() { z1_[0] = z1_[1] = z2_[0] = z2_[1] = 0; }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_[2] = {0, 0}, z2_[2] = {0, 0};
};

// `highpassHz` 0 or less: none; `presenceDb` 0: none (NaN: none, for either). Does nothing
// when both are none.
void ShapeForSmallSpeakers(std::vector<int16_t>& stereo, double highpassHz, double presenceDb,
                           bool loop, double ceiling, int sampleRate);

class PeakLimiter {
 public:
  // `ceiling` of full scale (0.891 is -1 dBFS); the gain recovers with a time constant of
  // `releaseSeconds`. `makeUp` multiplies the input first (a mix summed with headroom).
  explicit PeakLimiter(float ceiling = 0.891f, float releaseSeconds = 0.12f,
                       int sampleRate = 44100, float makeUp = 1.0f);
  // Interleaved stereo S16, in place.
  void Process(int16_t* stereo, size_t frames);
  float Gain() const { return gain_; }

 private:
  float ceiling_;
  float makeUp_;
  float release_;  // per-frame factor towards unity
  float gain_ = 1.0f;
};

}  // namespace platform

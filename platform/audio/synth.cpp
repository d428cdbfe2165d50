#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/audio/mix_filters.h"

// How the render is laid out, and why (a music loop must load well inside a frame budget):
// - The clip is mixed a chunk of frames at a time, every track in turn, straight into the
//   16-bit output. No clip-long float buffer is ever touched: first-touching fresh memory
//   costs more than synthesising the sound that fills it.
// - The output is written at the master volume as it goes. Only a mix that would exceed
//   the ceiling, which is known at its end, is rendered again, scaled down as a whole.
// - Each note is one voice: its keys share the envelope and the filter, so their waveforms
//   are summed first and then filtered and shaped once (both are linear).
// - The per-sample loops have fixed counts and no branches, so that the compiler turns them
//   into vector code at -O2 under the default strict floating-point rules.

namespace platform {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinEdgeSeconds = 0.001;  // shortest attack / release: no clicks
constexpr double kMaxEchoTailSeconds = 4.0;
constexpr int kControlPeriod = 32;  // samples between pitch (slide, vibrato) updates
constexpr size_t kChunkFrames = 1024;
// Loops over an unknown count stay scalar at -O2, while a loop of a fixed count that is a
// multiple of the vector width is vectorised; the mixing loops step this many at a time.
constexpr size_t kLanes = 4;

// std::clamp, except that NaN becomes `lo`: scores can come from code as well as files.
double Clamp(double v, double lo, double hi) {
  return v >= lo ? (v <= hi ? v : hi) : lo;
}

Instrument Clamped(Instrument in) {
  in.attack = Clamp(in.attack, kMinEdgeSeconds, 10.0);
  in.decay = Clamp(in.decay, 0.0, 10.0);
  in.sustain = Clamp(in.sustain, 0.0, 1.0);
  in.release = Clamp(in.release, kMinEdgeSeconds, 10.0);
  in.volume = Clamp(in.volume, 0.0, 1.0);
  in.pan = Clamp(in.pan, -1.0, 1.0);
  in.gate = Clamp(in.gate, 0.0, 1.0);
  in.duty = Clamp(in.duty, 0.05, 0.95);
  in.vibratoRate = Clamp(in.vibratoRate, 0.0, 50.0);
  in.vibratoDepth = Clamp(in.vibratoDepth, 0.0, 12.0);
  in.slide = Clamp(in.slide, -48.0, 48.0);
  in.slideTime = Clamp(in.slideTime, 0.0, 10.0);
  in.lowpass = Clamp(in.lowpass, 0.0, 20000.0);
  // A cutoff far below the audible range has a coefficient that rounds to 0 (1e-30 Hz:
  // 1 - exp(-1.4e-34) is 1), and the filter's line response divides by it: NaN samples.
  if (in.lowpass > 0.0) in.lowpass = std::max(in.lowpass, kMinLowpassHz);
  return in;
}

// The score with every value brought into its documented range.
Score Clamped(const Score& score) {
  Score s = score;
  s.tempo = Clamp(s.tempo, 1.0, 1000.0);
  s.volume = Clamp(s.volume, 0.0, 1.0);
  s.highpass = Clamp(s.highpass, 0.0, 1000.0);
  s.presence = Clamp(s.presence, -12.0, 12.0);
  for (Track& t : s.tracks) {
    t.instrument = Clamped(t.instrument);
    t.echo.beats = Clamp(t.echo.beats, 0.0, 64.0);
    t.echo.feedback = Clamp(t.echo.feedback, 0.0, 0.95);
    t.echo.mix = Clamp(t.echo.mix, 0.0, 1.0);
    t.repeat = std::clamp(t.repeat, 1, 1024);
    for (Note& n : t.notes) {
      n.beats = Clamp(n.beats, 0.0, 1024.0);
      n.velocity = Clamp(n.velocity, 0.0, 1.0);
      for (int& k : n.keys) k = std::clamp(k, 0, 135);
    }
  }
  return s;
}

double SecondsPerBeat(const Score& score) {
  return 60.0 / score.tempo;
}

double TrackBeats(const Track& track) {
  double beats = 0.0;
  for (const Note& n : track.notes) beats += n.beats;
  return beats * track.repeat;
}

double EchoTailSeconds(const Echo& echo, double spb) {
  if (echo.beats <= 0.0 || echo.mix <= 0.0) return 0.0;
  const double delay = echo.beats * spb;
  const double fb = echo.feedback;
  // Repeats until the echo is 60 dB below the dry sound.
  int repeats = 1;
  if (fb > 0.0) {
    repeats +=
        static_cast<int>(std::ceil(std::log(0.001 / std::min(echo.mix, 1.0)) / std::log(fb)));
  }
  return std::min(kMaxEchoTailSeconds, std::max(repeats, 1) * delay);
}

// Seconds from a one-shot track's start until its last sound has died out.
double OneShotTrackSeconds(const Track& track, double spb) {
  const Instrument& in = track.instrument;
  double end = TrackBeats(track) * spb;
  double beat = 0.0;
  for (int r = 0; r < track.repeat; ++r) {
    for (const Note& n : track.notes) {
      if (!n.keys.empty()) end = std::max(end, (beat + n.beats * in.gate) * spb + in.release);
      beat += n.beats;
    }
  }
  return end + EchoTailSeconds(track.echo, spb);
}

// ---- Loops over samples. Ranges passed together never overlap.

// dst[i] += src[i].
void AddSamples(float* __restrict dst, const float* __restrict src, size_t n) {
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (size_t k = 0; k < kLanes; ++k) dst[i + k] += src[i + k];
  }
  for (; i < n; ++i) dst[i] += src[i];
}

// left[i] += leftGain * mono[i], and the same for the right.
void AddPanned(float* __restrict left, float* __restrict right, const float* __restrict mono,
               size_t n, float leftGain, float rightGain) {
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (size_t k = 0; k < kLanes; ++k) {
      left[i + k] += leftGain * mono[i + k];
      right[i + k] += rightGain * mono[i + k];
    }
  }
  for (; i < n; ++i) {
    left[i] += leftGain * mono[i];
    right[i] += rightGain * mono[i];
  }
}

// Largest |x| over x[0, n).
float PeakOf(const float* x, size_t n) {
  constexpr size_t kWide = 2 * kLanes;  // two running maxima side by side
  float lanes[kWide] = {};
  size_t i = 0;
  for (; i + kWide <= n; i += kWide) {
    for (size_t k = 0; k < kWide; ++k) lanes[k] = std::max(lanes[k], std::abs(x[i + k]));
  }
  float peak = 0.0f;
  for (; i < n; ++i) peak = std::max(peak, std::abs(x[i]));
  for (const float lane : lanes) peak = std::max(peak, lane);
  return peak;
}

// One sample at `scale` as a 16-bit sample. The caller makes sure that |x * scale| <= 32767
// (the peak, an infinity included, decides the gain), so no finite sample is changed; one
// that is not a number (the peak cannot see it) becomes silence rather than an undefined
// conversion. Truncation, not rounding: the error stays below one step (-90 dB).
inline int16_t PcmOf(float x, float scale) {
  const float v = x * scale;
  return static_cast<int16_t>(v > -32768.0f && v < 32768.0f ? v : 0.0f);
}

// Interleaves n frames of left and right into 16-bit samples at `scale` (PcmOf).
void ToPcm(const float* __restrict left, const float* __restrict right, size_t n, float scale,
           int16_t* __restrict out) {
  constexpr size_t kWide = 2 * kLanes;  // a whole vector of 16-bit samples per side
  size_t i = 0;
  for (; i + kWide <= n; i += kWide) {
    for (size_t k = 0; k < kWide; ++k) {
      out[2 * (i + k)] = PcmOf(left[i + k], scale);
      out[2 * (i + k) + 1] = PcmOf(right[i + k], scale);
    }
  }
  for (; i < n; ++i) {
    out[2 * i] = PcmOf(left[i], scale);
    out[2 * i + 1] = PcmOf(right[i], scale);
  }
}

// ---- Envelope and pitch.

// Level of the envelope `t` seconds into a note held for `held` seconds.
class Envelope {
 public:
  Envelope(const Instrument& in, double held)
      : attack_(in.attack),
        decay_(in.decay),
        sustain_(in.sustain),
        held_(held),
        perAttack_(1.0 / in.attack),
        decayRate_(in.decay > 0.0 ? (1.0 - in.sustain) / in.decay : 0.0),
        perRelease_(1.0 / in.release),
        heldLevel_(Held(held)) {}

  double At(double t) const {
    if (t < held_) return Held(t);
    return heldLevel_ * std::max(0.0, 1.0 - (t - held_) * perRelease_);
  }

 private:
  double Held(double t) const {
    if (t < attack_) return t * perAttack_;
    if (t < attack_ + decay_) return 1.0 - (t - attack_) * decayRate_;
    return sustain_;
  }

  double attack_;
  double decay_;
  double sustain_;
  double held_;
  // Reciprocals, so that a level costs no division.
  double perAttack_;
  double decayRate_;  // level lost per second of decay
  double perRelease_;
  double heldLevel_;
};

// Samples from a note's start until it has died out.
size_t VoiceLength(const Instrument& in, double held, double sampleRate) {
  double seconds = held + in.release;
  // Without sustain a note is silent once its decay is over, however long it is held.
  if (in.sustain <= 0.0) seconds = std::min(seconds, in.attack + in.decay);
  return static_cast<size_t>(std::ceil(seconds * sampleRate));
}

// The pitch ratio exp2(semitones / 12) of an instrument's vibrato at each of the first
// `blocks` control blocks of a note. It is the same for every note of a track, so it is
// worked out once per track rather than with two libm calls per block of every voice.
std::vector<double> VibratoRatios(const Instrument& in, size_t blocks, double sampleRate) {
  std::vector<double> ratios(blocks);
  for (size_t b = 0; b < blocks; ++b) {
    const double t0 = (b * kControlPeriod) / sampleRate;
    ratios[b] = std::exp2(in.vibratoDepth * std::sin(kTwoPi * in.vibratoRate * t0) / 12.0);
  }
  return ratios;
}

// ---- Waveforms, a control block (kControlPeriod samples) at a time.

inline uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A uniform random value in [-1, 1] from a noise generator.
inline float NoiseValue(uint32_t& rng) {
  return static_cast<float>(XorShift(rng) / 2147483647.5 - 1.0);
}

// One key's oscillator, carried from one control block to the next.
struct Oscillator {
  float phase = 0.0f;  // [0, 1)
  // Noise only: the random value held until the phase next wraps, and its generator.
  float noiseValue = 0.0f;
  uint32_t rng = 0;
};

inline float Fraction(float v) {
  return v - static_cast<float>(static_cast<int>(v));
}

// max(x, 0) without a comparison: under the default strict floating-point rules a loop
// that selects between computed values is not vectorised, one of plain arithmetic is.
inline float PositivePart(float x) {
  return (x + std::abs(x)) * 0.5f;
}

// Band-limits the jumps of square and saw waves (polynomial BLEP), which otherwise alias
// into a harsh fizz at high notes. `t` is the phase since the jump and `invDt` the inverse
// of the phase step per sample: within a step after the jump the correction is
// -(1 - t / dt)^2, within a step before the next one (1 - (1 - t) / dt)^2, else 0.
inline float PolyBlep(float t, float invDt) {
  const float after = PositivePart(1.0f - t * invDt);
  const float before = PositivePart(1.0f + (t - 1.0f) * invDt);
  return before * before - after * after;
}

// sin(2 pi phase) for phase in [0, 1): a parabola refined once (error below 0.1 %, its
// overtones some 60 dB down). Branch-free, so that a block of it vectorises; a call to
// std::sin per sample would make a music loop miss the load budget.
inline float FastSine(float phase) {
  const float x = 2.0f * phase - 1.0f;  // sin(2 pi phase) = -sin(pi x), x in [-1, 1)
  const float y = 4.0f * x * (1.0f - std::abs(x));
  return -(0.225f * (y * std::abs(y) - y) + y);
}

// The triangle a quarter period on, so that like the sine it starts at 0 rising; `shifted`
// is the phase plus that quarter, not yet brought into [0, 1).
inline float Triangle(float shifted) {
  return 4.0f * std::abs(Fraction(shifted) - 0.5f) - 1.0f;
}

inline float Square(float phase, float invInc, float duty) {
  const float falling = Fraction(phase - duty + 1.0f);  // phase since the falling edge
  return (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, invInc) - PolyBlep(falling, invInc);
}

inline float Saw(float phase, float invInc) {
  return 2.0f * phase - 1.0f - PolyBlep(phase, invInc);
}

// True if no sample of a block of a square (duty > 0) or saw wave (duty 0) is within a step
// of a jump, so that the block needs no band-limiting and is simply its level (square) or
// ramp (saw). `first` is the phase of the block's first sample and `inc` the step; the
// margin of a second step covers the rounding of the per-sample phases.
inline bool AwayFromJumps(float first, float inc, float duty) {
  const float margin = 2.0f * inc;
  const float last = first + (kControlPeriod - 1) * inc;
  if (first < margin || last > 1.0f - margin) return false;  // the phase wraps
  if (duty == 0.0f) return true;
  // The phase since the falling edge, before it is brought into [0, 1).
  const float fallingFirst = first - duty + 1.0f;
  const float fallingLast = last - duty + 1.0f;
  return (fallingFirst >= margin && fallingLast <= 1.0f - margin) ||
         (fallingFirst >= 1.0f + margin && fallingLast <= 2.0f - margin);
}

// If a whole block of a square or saw wave lies between its jumps, sets *first and *slope
// to the straight line x[i] = first + slope * i that it then is, advances the oscillator by
// the block and returns true; else returns false and leaves the oscillator alone.
template <Waveform kWave>
bool LineBlock(Oscillator& osc, float inc, float duty, float* first, float* slope) {
  const float phase0 = osc.phase;
  if constexpr (kWave == Waveform::Square) {
    if (!AwayFromJumps(phase0, inc, duty)) return false;
    *first = phase0 < duty ? 1.0f : -1.0f;
    *slope = 0.0f;
  } else if constexpr (kWave == Waveform::Saw) {
    if (!AwayFromJumps(phase0, inc, 0.0f)) return false;
    *first = 2.0f * phase0 - 1.0f;
    *slope = 2.0f * inc;
  } else {
    return false;
  }
  osc.phase = Fraction(phase0 + kControlPeriod * inc);
  return true;
}

// Writes (kAdd false) or adds (kAdd true) one control block of a waveform to `block`:
// kControlPeriod samples, the first n of them the note's (the rest are 0 for noise, else
// the wave carried on), and advances the oscillator by n samples. Within a block the phase
// is computed from the block's start rather than accumulated, so that the per-sample loops
// carry no dependency and vectorise.
template <Waveform kWave, bool kAdd>
void PutWave(float* __restrict block, int n, Oscillator& osc, float inc, float duty) {
  const auto put = [block](int i, float x) {
    if constexpr (kAdd) {
      block[i] += x;
    } else {
      block[i] = x;
    }
  };
  const float phase0 = osc.phase;
  if constexpr (kWave == Waveform::Noise) {
    // A new random value at every wrap of the phase.
    float phase = phase0;
    float value = osc.noiseValue;
    for (int i = 0; i < n; ++i) {
      if (phase >= 1.0f) {
        value = NoiseValue(osc.rng);
        phase -= 1.0f;
      }
      put(i, value);
      phase += inc;
    }
    if (!kAdd) std::fill(block + n, block + kControlPeriod, 0.0f);
    osc.phase = phase;
    osc.noiseValue = value;
    return;
  }
  osc.phase = Fraction(phase0 + n * inc);
  if constexpr (kWave == Waveform::Sine) {
    for (int i = 0; i < kControlPeriod; ++i) put(i, FastSine(Fraction(phase0 + i * inc)));
  } else if constexpr (kWave == Waveform::Triangle) {
    const float shifted = phase0 + 0.75f;
    for (int i = 0; i < kControlPeriod; ++i) put(i, Triangle(shifted + i * inc));
  } else if constexpr (kWave == Waveform::Square) {
    // Most blocks of a low note lie between its jumps.
    if (AwayFromJumps(phase0, inc, duty)) {
      const float level = phase0 < duty ? 1.0f : -1.0f;
      for (int i = 0; i < kControlPeriod; ++i) put(i, level);
      return;
    }
    const float invInc = 1.0f / inc;
    for (int i = 0; i < kControlPeriod; ++i) {
      put(i, Square(Fraction(phase0 + i * inc), invInc, duty));
    }
  } else {
    if (AwayFromJumps(phase0, inc, 0.0f)) {
      for (int i = 0; i < kControlPeriod; ++i) put(i, 2.0f * (phase0 + i * inc) - 1.0f);
      return;
    }
    const float invInc = 1.0f / inc;
    for (int i = 0; i < kControlPeriod; ++i) put(i, Saw(Fraction(phase0 + i * inc), invInc));
  }
}

// dst[i] += x[i] * (env + i * envStep) over a block.
inline void AddEnveloped(float* __restrict dst, const float* __restrict x, float env,
                         float envStep) {
  for (int i = 0; i < kControlPeriod; ++i) dst[i] += x[i] * (env + i * envStep);
}

// PutWave() and AddEnveloped() in one pass, for a lone key of sine or triangle unfiltered,
// the most common voices.
template <Waveform kWave>
void AddEnvelopedWave(float* __restrict dst, int n, Oscillator& osc, float inc, float env,
                      float envStep) {
  static_assert(kWave == Waveform::Sine || kWave == Waveform::Triangle);
  const float phase0 = osc.phase;
  if constexpr (kWave == Waveform::Sine) {
    for (int i = 0; i < kControlPeriod; ++i) {
      dst[i] += FastSine(Fraction(phase0 + i * inc)) * (env + i * envStep);
    }
  } else {
    const float shifted = phase0 + 0.75f;
    for (int i = 0; i < kControlPeriod; ++i) {
      dst[i] += Triangle(shifted + i * inc) * (env + i * envStep);
    }
  }
  osc.phase = Fraction(phase0 + n * inc);
}

// The one-pole low-pass y[i] = a y[i-1] + c x[i], a = 1 - c.
class Lowpass {
 public:
  explicit Lowpass(float c) : c_(c), a_(1.0f - c) {
    const float powers[4] = {1.0f, a_, a_ * a_, a_ * a_ * a_};
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j) fromInput_[j][k] = j <= k ? powers[k - j] : 0.0f;
    }
    double power = 1.0;
    for (int i = 0; i < kControlPeriod; ++i) {
      power *= a_;
      fromState_[i] = static_cast<float>(power);
    }
  }

  // Filters x[0, n) in place; y is the last output before x[0], then after x[n - 1]. A
  // whole block goes four samples per step from the last output, so that the chain from
  // sample to sample is a quarter as long: output k of a step is a^(k+1) y + the sum over
  // j <= k of a^(k-j) c x[j], and the zero coefficients above the diagonal let the
  // compiler do the four outputs as one vector.
  void Run(float* __restrict x, int n, float& y) const {
    int i = 0;
    if (n == kControlPeriod) {
      for (; i < kControlPeriod; i += 4) {
        float u[4];
        for (int j = 0; j < 4; ++j) u[j] = c_ * x[i + j];
        float out[4];
        for (int k = 0; k < 4; ++k) {
          out[k] =
              fromState_[k] * y +
              (((fromInput_[0][k] * u[0] + fromInput_[1][k] * u[1]) + fromInput_[2][k] * u[2]) +
               fromInput_[3][k] * u[3]);
        }
        for (int k = 0; k < 4; ++k) x[i + k] = out[k];
        y = out[3];
      }
    }
    for (; i < n; ++i) {
      y = a_ * y + c_ * x[i];
      x[i] = y;
    }
  }

  // True if RunLine() may filter a block of the line first + slope * i: the line's steady
  // offset (a slope / c, see there) must not dwarf the signal, or the two terms that cancel
  // in the result would leave more than rounding error.
  bool TakesLine(float slope) const { return std::abs(a_ * slope) <= c_; }

  // Writes a whole block of the filtered line x[i] = first + slope * i to out: the filter's
  // response to a line is a line, p + slope * i with p = first - a slope / c, plus the decay
  // a^(i+1) (y - p + slope) of where it started from, so no sample waits for another.
  void RunLine(float first, float slope, float* __restrict out, float& y) const {
    const float p = first - a_ * slope / c_;
    const float start = y - p + slope;
    for (int i = 0; i < kControlPeriod; ++i) out[i] = (p + slope * i) + start * fromState_[i];
    y = out[kControlPeriod - 1];
  }

 private:
  float c_;
  float a_;
  float fromInput_[4][4];
  float fromState_[kControlPeriod];  // a^(i+1)
};

// ---- Notes and tracks.

// The keys of one note (at most kMaxKeys of them), from its start until they have died
// out, rendered as the mix reaches them; frames count from the start of the clip. Pitch is
// computed once per control block, and the envelope is linear in between, which it is
// anyway except within a block of its corners.
class Voice {
 public:
  static constexpr size_t kMaxKeys = 4;

  // `seeds` seed each key's noise. `vibrato`, if not null, holds the track's
  // VibratoRatios() for at least the note's length; it is used only without a slide.
  Voice(const Instrument& in, const int* keys, const uint32_t* seeds, size_t keyCount,
        double amplitude, double held, int sampleRate, size_t start, const double* vibrato)
      : in_(&in),
        env_(in, held),
        sampleRate_(sampleRate),
        perSample_(1.0 / sampleRate_),
        amplitude_(amplitude),
        slideTime_(in.slideTime > 0.0 ? in.slideTime : std::max(held, kMinEdgeSeconds)),
        lowpass_(static_cast<float>(
            in.lowpass > 0.0 ? 1.0 - std::exp(-kTwoPi * in.lowpass / sampleRate_) : 1.0)),
        start_(start),
        length_(VoiceLength(in, held, sampleRate_)),
        blocks_((length_ + kControlPeriod - 1) / kControlPeriod),
        vibrato_(in.slide == 0.0 && in.vibratoDepth > 0.0 ? vibrato : nullptr),
        pitchVaries_(in.slide != 0.0 || in.vibratoDepth > 0.0),
        keyCount_(std::min(keyCount, kMaxKeys)),
        run_(RunFor(in.wave, in.lowpass > 0.0)) {
    for (size_t k = 0; k < keyCount_; ++k) {
      Key& key = keys_[k];
      const double freq = KeyFrequency(keys[k]);
      // For noise the key sets how often a new random value is drawn: its brightness.
      key.baseRate = in.wave == Waveform::Noise ? std::min(freq * 16.0, sampleRate_) : freq;
      key.step = key.baseRate / sampleRate_;
      key.osc.rng = seeds[k] ? seeds[k] : 0x9E3779B9u;
      key.osc.noiseValue = NoiseValue(key.osc.rng);
    }
    nextEnv_ = amplitude_ * env_.At(0.0);
    if (!pitchVaries_) SetIncs(0.0);
  }

  size_t Start() const { return start_; }
  size_t End() const { return start_ + length_; }

  // Adds the note's samples for frames [from, to) to dst, dst[0] being frame `from`. Each
  // call must begin where the previous one ended (or, the first time, at most at Start()).
  void AddTo(float* dst, size_t from, size_t to) {
    size_t at = std::max(from, start_);
    const size_t end = std::min(to, End());
    if (at >= end) return;
    // The rest of a block that the previous call began.
    if (at < asideEnd_) {
      const size_t stop = std::min(end, asideEnd_);
      AddSamples(dst + (at - from), aside_ + (at - asideStart_), stop - at);
      at = stop;
    }
    if (at < end) (this->*run_)(dst + (at - from), end - at);
  }

 private:
  using Run = void (Voice::*)(float*, size_t);
  static constexpr size_t kPlanBlocks = 32;

  struct Key {
    Oscillator osc;
    double baseRate = 0.0;  // Hz of the phase
    double step = 0.0;      // phase step per sample at the key's own pitch
  };

  // The envelope over one control block.
  struct Control {
    float env;      // level at the block's first sample
    float envStep;  // per sample
  };

  static Run RunFor(Waveform wave, bool filter) {
    switch (wave) {
      case Waveform::Square:
        return filter ? &Voice::RunBlocks<Waveform::Square, true>
                      : &Voice::RunBlocks<Waveform::Square, false>;
      case Waveform::Triangle:
        return filter ? &Voice::RunBlocks<Waveform::Triangle, true>
                      : &Voice::RunBlocks<Waveform::Triangle, false>;
      case Waveform::Saw:
        return filter ? &Voice::RunBlocks<Waveform::Saw, true>
                      : &Voice::RunBlocks<Waveform::Saw, false>;
      case Waveform::Noise:
        return filter ? &Voice::RunBlocks<Waveform::Noise, true>
                      : &Voice::RunBlocks<Waveform::Noise, false>;
      case Waveform::Sine:
        break;
    }
    return filter ? &Voice::RunBlocks<Waveform::Sine, true>
                  : &Voice::RunBlocks<Waveform::Sine, false>;
  }

  // Adds the next `count` samples, from a block boundary on, to dst. Waveform and filter
  // are template parameters, so that the loops carry no switch.
  template <Waveform kWave, bool kFilter>
  void RunBlocks(float* dst, size_t count) {
    constexpr bool kCheapWave = kWave == Waveform::Sine || kWave == Waveform::Triangle;
    const float duty = static_cast<float>(in_->duty);
    while (count > 0) {
      if (nextBlock_ == planEnd_) Plan();
      const Control& c = plan_[nextBlock_ - planFirst_];
      const float* inc = pitchVaries_ ? planIncs_[nextBlock_ - planFirst_] : incs_;
      const int n =
          static_cast<int>(std::min<size_t>(kControlPeriod, length_ - nextBlock_ * kControlPeriod));
      ++nextBlock_;
      // A whole block that fits goes straight to dst; one cut off by the end of dst, or the
      // note's last, is rendered aside, so that only the note's own samples are added now.
      const bool direct = n == kControlPeriod && count >= kControlPeriod;
      float* target = direct ? dst : aside_;
      if (!direct) std::fill(aside_, aside_ + kControlPeriod, 0.0f);
      if (kCheapWave && !kFilter && keyCount_ == 1) {
        if constexpr (kCheapWave) {
          AddEnvelopedWave<kWave>(target, n, keys_[0].osc, inc[0], c.env, c.envStep);
        }
      } else {
        float block[kControlPeriod];
        if (!FilteredLine<kWave, kFilter>(inc, n, duty, block)) {
          PutWave<kWave, false>(block, n, keys_[0].osc, inc[0], duty);
          for (size_t k = 1; k < keyCount_; ++k) {
            PutWave<kWave, true>(block, n, keys_[k].osc, inc[k], duty);
          }
          if constexpr (kFilter) lowpass_.Run(block, n, filtered_);
        }
        AddEnveloped(target, block, c.env, c.envStep);
      }
      const size_t now = std::min<size_t>(n, count);
      if (!direct) {
        AddSamples(dst, aside_, now);
        asideEnd_ = start_ + (nextBlock_ - 1) * kControlPeriod + n;
        asideStart_ = asideEnd_ - n;
      }
      dst += now;
      count -= now;
    }
  }

  // The filtered square and saw: while every key of a whole block lies between its jumps,
  // their sum is a line, which the filter takes in closed form. Writes the block and returns
  // true, or returns false (having changed nothing) to leave the block to the general way.
  template <Waveform kWave, bool kFilter>
  bool FilteredLine(const float* inc, int n, float duty, float* block) {
    if constexpr (kFilter && (kWave == Waveform::Square || kWave == Waveform::Saw)) {
      if (n != kControlPeriod) return false;
      Oscillator before[kMaxKeys];
      float first = 0.0f;
      float slope = 0.0f;
      for (size_t k = 0; k < keyCount_; ++k) {
        before[k] = keys_[k].osc;
        float keyFirst;
        float keySlope;
        if (!LineBlock<kWave>(keys_[k].osc, inc[k], duty, &keyFirst, &keySlope)) {
          for (size_t j = 0; j < k; ++j) keys_[j].osc = before[j];
          return false;
        }
        first += keyFirst;
        slope += keySlope;
      }
      if (!lowpass_.TakesLine(slope)) {
        for (size_t k = 0; k < keyCount_; ++k) keys_[k].osc = before[k];
        return false;
      }
      lowpass_.RunLine(first, slope, block, filtered_);
      return true;
    } else {
      (void)inc, (void)n, (void)duty, (void)block;
      return false;
    }
  }

  // The keys' phase steps for a pitch `semis` semitones off their own.
  void SetIncs(double semis) {
    const double ratio = std::exp2(semis / 12.0);
    for (size_t k = 0; k < keyCount_; ++k) {
      incs_[k] = static_cast<float>(std::min(0.49, keys_[k].baseRate * ratio / sampleRate_));
    }
  }

  // Works out the controls of the next kPlanBlocks blocks in one go: done block by block,
  // the chain of arithmetic before each block would stall its rendering.
  void Plan() {
    planFirst_ = nextBlock_;
    planEnd_ = std::min(blocks_, planFirst_ + kPlanBlocks);
    const size_t count = planEnd_ - planFirst_;
    if (pitchVaries_) PlanPitch(count);
    for (size_t j = 0; j < count; ++j) {
      const size_t start = (planFirst_ + j) * kControlPeriod;
      const int n = static_cast<int>(std::min<size_t>(kControlPeriod, length_ - start));
      // A block starts at the level where the one before it ended.
      const double e0 = nextEnv_;
      nextEnv_ = amplitude_ * env_.At(static_cast<double>(start + n) * perSample_);
      const double rise = nextEnv_ - e0;
      plan_[j].env = static_cast<float>(e0);
      // A whole block divides by a power of two: a multiplication, and exact.
      plan_[j].envStep =
          static_cast<float>(n == kControlPeriod ? rise * (1.0 / kControlPeriod) : rise / n);
    }
  }

  void PlanPitch(size_t count) {
    const Instrument& in = *in_;
    for (size_t j = 0; j < count; ++j) {
      const size_t b = planFirst_ + j;
      float* inc = planIncs_[j];
      if (vibrato_ != nullptr) {
        for (size_t k = 0; k < keyCount_; ++k) {
          inc[k] = static_cast<float>(std::min(0.49, keys_[k].step * vibrato_[b]));
        }
        continue;
      }
      const double t0 = static_cast<double>(b * kControlPeriod) * perSample_;
      double semis = in.slide * std::min(1.0, t0 / slideTime_);
      if (in.vibratoDepth > 0.0) semis += in.vibratoDepth * std::sin(kTwoPi * in.vibratoRate * t0);
      // A slide ends in a held pitch: the steps then stay the same from block to block.
      if (!haveIncs_ || semis != incsSemis_) {
        haveIncs_ = true;
        incsSemis_ = semis;
        SetIncs(semis);
      }
      for (size_t k = 0; k < keyCount_; ++k) inc[k] = incs_[k];
    }
  }

  const Instrument* in_;
  Envelope env_;
  double sampleRate_;
  double perSample_;  // seconds
  double amplitude_;
  double slideTime_;
  Lowpass lowpass_;
  size_t start_;
  size_t length_;
  size_t blocks_;
  const double* vibrato_;
  bool pitchVaries_;  // by a slide or vibrato
  size_t keyCount_;
  Key keys_[kMaxKeys];
  Run run_;
  float filtered_ = 0.0f;  // the low-pass's last output
  size_t nextBlock_ = 0;   // first block not rendered yet
  // Controls of blocks [planFirst_, planEnd_), with the keys' phase steps if they vary.
  Control plan_[kPlanBlocks];
  float planIncs_[kPlanBlocks][kMaxKeys];
  size_t planFirst_ = 0;
  size_t planEnd_ = 0;
  double nextEnv_ = 0.0;  // envelope level at the start of the next block to plan
  // The keys' phase steps of a note of held pitch, or the last ones worked out for a
  // slide, and the semitones they were worked out for.
  float incs_[kMaxKeys] = {};
  bool haveIncs_ = false;
  double incsSemis_ = 0.0;
  // The last block rendered aside, frames [asideStart_, asideEnd_), when only its start has
  // been added so far.
  float aside_[kControlPeriod];
  size_t asideStart_ = 0;
  size_t asideEnd_ = 0;
};

// Repeats of a track's sound, run as the mix streams past: y[i] = x[i] + fb * y[i - delay]
// is the line of repeats, and the track sounds x[i] + mix * y[i - delay], which is
// y[i] + (mix - fb) * y[i - delay]. The ring holds the last `delay` values of y, zero before
// the start.
class EchoLine {
 public:
  EchoLine() = default;
  EchoLine(size_t delay, float feedback, float mix)
      : ring_(delay, 0.0f), feedback_(feedback), wet_(mix - feedback) {}

  bool Active() const { return !ring_.empty(); }

  // Replaces the dry samples x[0, n) by the sound with its echo.
  void Process(float* x, size_t n) {
    while (n > 0) {
      const size_t len = std::min(n, ring_.size() - slot_);
      Step(x, ring_.data() + slot_, len);
      x += len;
      n -= len;
      slot_ += len;
      if (slot_ == ring_.size()) slot_ = 0;
    }
  }

 private:
  void Step(float* __restrict x, float* __restrict ring, size_t n) const {
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
      for (size_t k = 0; k < kLanes; ++k) Sample(x[i + k], ring[i + k]);
    }
    for (; i < n; ++i) Sample(x[i], ring[i]);
  }

  void Sample(float& x, float& ring) const {
    const float past = ring;
    ring = x + feedback_ * past;
    x = ring + wet_ * past;
  }

  std::vector<float> ring_;
  size_t slot_ = 0;
  float feedback_ = 0.0f;
  float wet_ = 0.0f;
};

// Where the notes of a track start, and the shape of the clip they go into.
struct Layout {
  double spb = 0.5;  // seconds per beat
  int sampleRate = kSynthSampleRate;
  size_t frames = 0;
  bool loop = false;
  // Room a loop's echo may ring past its end before coming round onto the start.
  size_t echoRoom = 0;
};

// One track of the mix, rendered a chunk at a time in order: its voices summed (in note
// order, a voice starting where its note does), then its echo.
//
// A loop's sound wraps: whatever its voices play past the end is heard from its start, and
// so is the echo of its last stretch (its steady state, as from the lap before). Through an
// echo, what the voices play past the end has to be there from the start, so it is
// rendered ahead into `wrapped_`; without echo it simply follows at the end
// (RenderPastEnd()), as does the echo past the end (RenderEchoTail()).
class TrackMix {
 public:
  // `track` and `layout` must outlive the TrackMix.
  TrackMix(const Track& track, size_t index, const Layout& layout)
      : in_(track.instrument), layout_(layout) {
    const Instrument& in = track.instrument;
    const double sr = layout.sampleRate;
    double beat = 0.0;
    for (int r = 0; r < track.repeat; ++r) {
      for (const Note& note : track.notes) {
        const double beats = note.beats;
        const size_t start = static_cast<size_t>(std::llround(beat * layout.spb * sr));
        beat += beats;
        if (start >= layout.frames) continue;
        const double amplitude = in.volume * note.velocity;
        const double held = beats * layout.spb * in.gate;
        // A chord is one voice, or several if it has more keys than a voice takes.
        for (size_t first = 0; first < note.keys.size(); first += Voice::kMaxKeys) {
          NoteStart s{start, amplitude, held, {}, {}, 0};
          for (size_t k = first; k < note.keys.size() && s.keyCount < Voice::kMaxKeys; ++k) {
            const int key = note.keys[k];
            s.keys[s.keyCount] = key;
            // Noise is seeded by track and key, so a repeated drum hit is the same hit.
            s.seeds[s.keyCount] = static_cast<uint32_t>(index) * 7919u + static_cast<uint32_t>(key);
            ++s.keyCount;
          }
          starts_.push_back(s);
        }
      }
    }
    if (in.vibratoDepth > 0.0) {
      size_t blocks = 0;
      for (const NoteStart& s : starts_) {
        blocks = std::max(blocks, VoiceLength(in, s.held, sr) / kControlPeriod + 1);
      }
      vibrato_ = VibratoRatios(in, blocks, sr);
    }
    const Echo& echo = track.echo;
    if (echo.beats > 0.0 && echo.mix > 0.0) {
      const size_t delay = static_cast<size_t>(std::lround(echo.beats * layout.spb * sr));
      if (delay > 0 && delay < layout.frames) {
        echo_ = EchoLine(delay, static_cast<float>(echo.feedback), static_cast<float>(echo.mix));
        if (layout.loop) {
          tail_ = std::min(layout.echoRoom,
                           static_cast<size_t>(std::ceil(EchoTailSeconds(echo, layout.spb) * sr)));
        }
      }
    }
    if (layout.loop && echo_.Active()) {
      RenderWrapped();
    } else if (layout.loop) {
      for (const NoteStart& s : starts_) {
        const size_t end = s.start + VoiceLength(in, s.held, sr);
        if (end > layout.frames) pastEnd_ = std::max(pastEnd_, end - layout.frames);
      }
    }
  }

  // Frames of echo a loop rings past its end, to be folded onto its start.
  size_t EchoTail() const { return tail_; }

  // Frames that the voices of a loop without echo play past its end, to be folded onto its
  // start (round as often as they are longer than the loop).
  size_t PastEnd() const { return pastEnd_; }

  // Writes the track's sound for frames [from, from + n) to out (n <= kChunkFrames), or
  // returns false, leaving out alone, if the track is silent there. Calls go through the
  // clip in order.
  bool Render(size_t from, size_t n, float* out) {
    const size_t to = from + n;
    while (next_ < starts_.size() && starts_[next_].start < to) {
      voices_.push_back(MakeVoice(starts_[next_]));
      ++next_;
    }
    if (voices_.empty() && from >= wrapped_.size() && !echo_.Active()) return false;
    std::fill(out, out + n, 0.0f);
    for (Voice& voice : voices_) voice.AddTo(out, from, to);
    std::erase_if(voices_, [to](const Voice& v) { return v.End() <= to; });
    if (from < wrapped_.size()) {
      AddSamples(out, wrapped_.data() + from, std::min(to, wrapped_.size()) - from);
    }
    if (echo_.Active()) echo_.Process(out, n);
    return true;
  }

  // After Render() has been through the clip: as Render(), frames [from, from + n) of
  // PastEnd(), in order from 0.
  bool RenderPastEnd(size_t from, size_t n, float* out) {
    if (voices_.empty()) return false;
    const size_t at = layout_.frames + from;
    std::fill(out, out + n, 0.0f);
    for (Voice& voice : voices_) voice.AddTo(out, at, at + n);
    std::erase_if(voices_, [at, n](const Voice& v) { return v.End() <= at + n; });
    return true;
  }

  // After Render() has been through the clip: the next n frames of EchoTail().
  void RenderEchoTail(size_t n, float* out) {
    std::fill(out, out + n, 0.0f);
    echo_.Process(out, n);
  }

 private:
  struct NoteStart {
    size_t start;
    double amplitude;
    double held;
    int keys[Voice::kMaxKeys];
    uint32_t seeds[Voice::kMaxKeys];
    size_t keyCount;
  };

  Voice MakeVoice(const NoteStart& s) const {
    return Voice(in_, s.keys, s.seeds, s.keyCount, s.amplitude, s.held, layout_.sampleRate, s.start,
                 vibrato_.data());
  }

  // The part of each voice past the loop's end, laid onto the start (round as often as it
  // is longer than the loop). Those voices are rendered once more when the mix reaches them.
  void RenderWrapped() {
    const size_t frames = layout_.frames;
    float chunk[kChunkFrames];
    for (const NoteStart& s : starts_) {
      Voice voice = MakeVoice(s);
      if (voice.End() <= frames) continue;
      const size_t over = std::min(frames, voice.End() - frames);
      if (wrapped_.size() < over) wrapped_.resize(over, 0.0f);
      for (size_t from = voice.Start(); from < voice.End(); from += kChunkFrames) {
        const size_t to = std::min(from + kChunkFrames, voice.End());
        std::fill(chunk, chunk + (to - from), 0.0f);
        voice.AddTo(chunk, from, to);
        for (size_t f = std::max(from, frames); f < to; ++f) {
          wrapped_[(f - frames) % frames] += chunk[f - from];
        }
      }
    }
  }

  const Instrument& in_;
  const Layout& layout_;
  std::vector<NoteStart> starts_;  // in note order, so in time order
  size_t next_ = 0;                // first of starts_ not yet sounding
  std::vector<Voice> voices_;      // sounding, in note order
  std::vector<double> vibrato_;    // VibratoRatios() for the longest note
  std::vector<float> wrapped_;     // dry sound to add from the start
  EchoLine echo_;
  size_t tail_ = 0;
  size_t pastEnd_ = 0;
};

// The whole mix at `gain` (1 = full scale), and in *peak its largest level before the gain.
// Where the gain would take the mix beyond full scale the samples are left at 0: the mix is
// then to be rendered again at a lower gain.
std::vector<int16_t> Mix(const Score& score, const Layout& layout, float gain, float* peak) {
  const size_t frames = layout.frames;
  const float scale = gain * 32767.0f;
  std::vector<TrackMix> tracks;
  std::vector<float> leftGains;
  std::vector<float> rightGains;
  tracks.reserve(score.tracks.size());
  size_t head = 0;  // frames at the start that a loop's tails come round onto
  for (size_t t = 0; t < score.tracks.size(); ++t) {
    const TrackMix& track = tracks.emplace_back(score.tracks[t], t, layout);
    head = std::max({head, track.EchoTail(), std::min(frames, track.PastEnd())});
    // The centre plays at full level on both sides.
    const double pan = score.tracks[t].instrument.pan;
    leftGains.push_back(static_cast<float>(std::min(1.0, 1.0 - pan)));
    rightGains.push_back(static_cast<float>(std::min(1.0, 1.0 + pan)));
  }
  // The head waits in float for the tails; the rest of the mix is final as it comes.
  std::vector<float> headLeft(head, 0.0f);
  std::vector<float> headRight(head, 0.0f);
  // Chunk buffers, kept from lying a multiple of 4 KiB apart: the processor would take
  // loads from one for stores to another (4K aliasing) and stall.
  constexpr size_t kStride = kChunkFrames + 16;
  float buffers[3 * kStride];
  float* mono = buffers;
  float* left = buffers + kStride;
  float* right = buffers + 2 * kStride;
  int16_t pcmChunk[2 * kChunkFrames];

  std::vector<int16_t> pcm;
  pcm.reserve(2 * frames);
  pcm.resize(2 * head);
  float top = 0.0f;
  for (size_t from = 0; from < frames; from += kChunkFrames) {
    const size_t n = std::min(kChunkFrames, frames - from);
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    for (size_t t = 0; t < tracks.size(); ++t) {
      if (tracks[t].Render(from, n, mono)) {
        AddPanned(left, right, mono, n, leftGains[t], rightGains[t]);
      }
    }
    const size_t held = from < head ? std::min(n, head - from) : 0;
    if (held > 0) {  // Without a head the buffers are empty: no offset from their null data().
      std::copy(left, left + held, headLeft.data() + from);
      std::copy(right, right + held, headRight.data() + from);
    }
    const float chunkPeak = std::max(PeakOf(left + held, n - held), PeakOf(right + held, n - held));
    top = std::max(top, chunkPeak);
    if (chunkPeak * gain <= 1.0f) {
      ToPcm(left + held, right + held, n - held, scale, pcmChunk);
    } else {
      std::fill(pcmChunk, pcmChunk + 2 * (n - held), int16_t{0});
    }
    pcm.insert(pcm.end(), pcmChunk, pcmChunk + 2 * (n - held));
  }

  for (size_t t = 0; t < tracks.size(); ++t) {
    const size_t tail = tracks[t].EchoTail();
    for (size_t from = 0; from < tail; from += kChunkFrames) {
      const size_t n = std::min(kChunkFrames, tail - from);
      tracks[t].RenderEchoTail(n, mono);
      AddPanned(headLeft.data() + from, headRight.data() + from, mono, n, leftGains[t],
                rightGains[t]);
    }
    const size_t pastEnd = tracks[t].PastEnd();
    for (size_t from = 0; from < pastEnd;) {
      const size_t lap = from % frames;
      const size_t n = std::min({kChunkFrames, pastEnd - from, frames - lap});
      if (tracks[t].RenderPastEnd(from, n, mono)) {
        AddPanned(headLeft.data() + lap, headRight.data() + lap, mono, n, leftGains[t],
                  rightGains[t]);
      }
      from += n;
    }
  }
  const float headPeak = std::max(PeakOf(headLeft.data(), head), PeakOf(headRight.data(), head));
  top = std::max(top, headPeak);
  if (headPeak * gain <= 1.0f) ToPcm(headLeft.data(), headRight.data(), head, scale, pcm.data());
  *peak = top;
  return pcm;
}

}  // namespace

std::optional<int> ParseNoteName(std::string_view name) {
  static constexpr int kLetterSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3) return std::nullopt;
  if (name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semis = kLetterSemis[name[0] - 'A'];
  size_t pos = 1;
  if (name[pos] == '#') {
    ++semis;
    ++pos;
  } else if (name[pos] == 'b') {
    --semis;
    ++pos;
  }
  if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') return std::nullopt;
  const int octave = name[pos] - '0';
  return (octave + 1) * 12 + semis;
}

double KeyFrequency(int key) {
  return 440.0 * std::exp2((key - 69) / 12.0);
}

double ScoreSeconds(const Score& unclamped) {
  const Score score = Clamped(unclamped);
  const double spb = SecondsPerBeat(score);
  double seconds = 0.0;
  for (const Track& track : score.tracks) {
    seconds =
        std::max(seconds, score.loop ? TrackBeats(track) * spb : OneShotTrackSeconds(track, spb));
  }
  return seconds;
}

std::vector<int16_t> RenderScore(const Score& unclamped, int sampleRate) {
  const Score score = Clamped(unclamped);
  Layout layout;
  layout.sampleRate = std::clamp(sampleRate, 8000, 192000);
  layout.spb = SecondsPerBeat(score);
  const double seconds = std::min(ScoreSeconds(score), kMaxClipSeconds);
  layout.frames = static_cast<size_t>(std::ceil(seconds * layout.sampleRate));
  if (layout.frames == 0) return {};
  layout.loop = score.loop;
  layout.echoRoom =
      score.loop
          ? std::min(layout.frames, static_cast<size_t>(kMaxEchoTailSeconds * layout.sampleRate))
          : 0;

  const float master = static_cast<float>(score.volume);
  float peak = 0.0f;
  std::vector<int16_t> pcm = Mix(score, layout, master, &peak);
  if (peak * master > kPeakCeiling) {
    const float gain = static_cast<float>(kPeakCeiling) / peak;
    pcm = Mix(score, layout, gain, &peak);
  }
  ShapeForSmallSpeakers(pcm, score.highpass, score.presence, score.loop, kShapedCeiling,
                        layout.sampleRate);
  return pcm;
}

}  // namespace platform

#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <tuple>

namespace platform {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinEdgeSeconds = 0.001;  // shortest attack / release: no clicks
constexpr double kMaxEchoTailSeconds = 4.0;
constexpr int kControlPeriod = 32;  // samples between pitch (slide, vibrato) updates

// Band-limits the jumps of square and saw waves (polynomial BLEP), which otherwise alias
// into a harsh fizz at high notes. `t` is the phase since the jump, `dt` the phase step per
// sample and `invDt` its inverse.
inline float PolyBlep(float t, float dt, float invDt) {
  if (t < dt) {
    t *= invDt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) * invDt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

inline uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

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
  return in;
}

// The score with every value brought into its documented range.
Score Clamped(const Score& score) {
  Score s = score;
  s.tempo = Clamp(s.tempo, 1.0, 1000.0);
  s.volume = Clamp(s.volume, 0.0, 1.0);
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

// Level of the envelope `t` seconds into a note held for `held` seconds.
class Envelope {
 public:
  Envelope(const Instrument& in, double held) : in_(in), held_(held), heldLevel_(Held(held)) {}
  double At(double t) const {
    if (t < held_) return Held(t);
    return heldLevel_ * std::max(0.0, 1.0 - (t - held_) / in_.release);
  }
  double Length() const { return held_ + in_.release; }

 private:
  double Held(double t) const {
    if (t < in_.attack) return t / in_.attack;
    if (t < in_.attack + in_.decay) return 1.0 - (1.0 - in_.sustain) * (t - in_.attack) / in_.decay;
    return in_.sustain;
  }
  const Instrument& in_;
  double held_;
  double heldLevel_;
};

// Oscillator state carried from one control block to the next.
struct Oscillator {
  double phase = 0.0;
  double filtered = 0.0;
  double noiseValue = 0.0;
  uint32_t rng = 0;
};

// sin(2 pi phase) for phase in [0, 1): a parabola refined once (error below 0.1 %, its
// overtones some 60 dB down). Branch-free, so that a block of it vectorises; a call to
// std::sin per sample would make a music loop miss the load budget.
inline float FastSine(float phase) {
  const float x = 2.0f * phase - 1.0f;  // sin(2 pi phase) = -sin(pi x), x in [-1, 1)
  const float y = 4.0f * x * (1.0f - std::abs(x));
  return -(0.225f * (y * std::abs(y) - y) + y);
}

inline float Fraction(float v) {
  return v - static_cast<float>(static_cast<int>(v));
}

// Writes one control block (kControlPeriod samples; the caller uses the first `n`) of a
// waveform to `block`, the envelope moving linearly from `env` by `envStep` per sample,
// and advances the oscillator by `n` samples. Within a block the phase is computed from
// the block's start rather than accumulated, and waveform and filter are template
// parameters, so that the per-sample loops carry no dependency and no switch.
template <Waveform kWave, bool kFilter>
void RenderBlock(float* block, int n, Oscillator& osc, float inc, float duty, float lowpassCoef,
                 float env, float envStep) {
  const float phase0 = static_cast<float>(osc.phase);
  if constexpr (kWave == Waveform::Noise) {
    // A new random value at every wrap of the phase.
    float phase = phase0;
    for (int i = 0; i < kControlPeriod; ++i) {
      if (phase >= 1.0f) {
        osc.noiseValue = XorShift(osc.rng) / 2147483647.5 - 1.0;
        phase -= 1.0f;
      }
      block[i] = static_cast<float>(osc.noiseValue);
      phase += inc;
      if (i + 1 == n) osc.phase = phase;
    }
  } else {
    const float invInc = 1.0f / inc;
    for (int i = 0; i < kControlPeriod; ++i) {
      const float phase = Fraction(phase0 + i * inc);
      float x;
      if constexpr (kWave == Waveform::Sine) {
        x = FastSine(phase);
      } else if constexpr (kWave == Waveform::Triangle) {
        // A quarter period on, so that like the sine it starts at 0 rising.
        x = 4.0f * std::abs(Fraction(phase + 0.75f) - 0.5f) - 1.0f;
      } else if constexpr (kWave == Waveform::Square) {
        const float falling = Fraction(phase - duty + 1.0f);  // phase since the falling edge
        x = (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, inc, invInc) -
            PolyBlep(falling, inc, invInc);
      } else {
        x = 2.0f * phase - 1.0f - PolyBlep(phase, inc, invInc);
      }
      block[i] = x;
    }
    osc.phase = Fraction(phase0 + n * inc);
  }
  if constexpr (kFilter) {
    // y[i] = a y[i-1] + c x[i]. Full blocks take four samples per step from the last
    // output, so the chain from sample to sample is a quarter as long.
    const float c = lowpassCoef;
    const float a = 1.0f - c;
    float y = static_cast<float>(osc.filtered);
    int i = 0;
    if (n == kControlPeriod) {
      const float a2 = a * a;
      const float a3 = a2 * a;
      const float a4 = a2 * a2;
      for (; i < kControlPeriod; i += 4) {
        const float u0 = c * block[i];
        const float u1 = c * block[i + 1];
        const float u2 = c * block[i + 2];
        const float u3 = c * block[i + 3];
        block[i] = a * y + u0;
        block[i + 1] = a2 * y + (a * u0 + u1);
        block[i + 2] = a3 * y + (a2 * u0 + a * u1 + u2);
        y = a4 * y + (a3 * u0 + a2 * u1 + a * u2 + u3);
        block[i + 3] = y;
      }
    }
    for (; i < n; ++i) {
      y = a * y + c * block[i];
      block[i] = y;
    }
    osc.filtered = y;
  }
  for (int i = 0; i < kControlPeriod; ++i) block[i] *= env + i * envStep;
}

template <Waveform kWave>
void RenderBlockOf(bool filter, float* block, int n, Oscillator& osc, float inc, float duty,
                   float lowpassCoef, float env, float envStep) {
  if (filter) {
    RenderBlock<kWave, true>(block, n, osc, inc, duty, lowpassCoef, env, envStep);
  } else {
    RenderBlock<kWave, false>(block, n, osc, inc, duty, lowpassCoef, env, envStep);
  }
}

// One note of one key into `out`, as mono samples from its start until it has died out.
void RenderVoice(const Instrument& in, double freq, double amplitude, double held, uint32_t seed,
                 int sampleRate, std::vector<float>& out) {
  const Envelope env(in, held);
  const double sr = sampleRate;
  double seconds = env.Length();
  // Without sustain a note is silent once its decay is over, however long it is held.
  if (in.sustain <= 0.0) seconds = std::min(seconds, in.attack + in.decay);
  const size_t length = static_cast<size_t>(std::ceil(seconds * sr));
  const double slideTime = in.slideTime > 0.0 ? in.slideTime : std::max(held, kMinEdgeSeconds);
  const float coef =
      static_cast<float>(in.lowpass > 0.0 ? 1.0 - std::exp(-kTwoPi * in.lowpass / sr) : 1.0);
  const bool filter = in.lowpass > 0.0;
  const float duty = static_cast<float>(in.duty);
  // For noise the key sets how often a new random value is drawn: its brightness.
  const double baseRate = in.wave == Waveform::Noise ? std::min(freq * 16.0, sr) : freq;

  Oscillator osc;
  osc.rng = seed ? seed : 0x9E3779B9u;
  osc.noiseValue = XorShift(osc.rng) / 2147483647.5 - 1.0;
  // Whole blocks, so that RenderBlock may always write kControlPeriod samples.
  out.resize((length + kControlPeriod - 1) / kControlPeriod * kControlPeriod);
  // Pitch and envelope are computed once per control block; the envelope is linear in
  // between, which it is anyway except within a block of its corners.
  for (size_t start = 0; start < length; start += kControlPeriod) {
    const int n = static_cast<int>(std::min<size_t>(kControlPeriod, length - start));
    const double t0 = start / sr;
    double semis = in.slide * std::min(1.0, t0 / slideTime);
    if (in.vibratoDepth > 0.0) semis += in.vibratoDepth * std::sin(kTwoPi * in.vibratoRate * t0);
    const float inc = static_cast<float>(std::min(0.49, baseRate * std::exp2(semis / 12.0) / sr));
    const double e0 = amplitude * env.At(t0);
    const float e = static_cast<float>(e0);
    const float step = static_cast<float>((amplitude * env.At((start + n) / sr) - e0) / n);
    float* block = out.data() + start;
    switch (in.wave) {
      case Waveform::Sine:
        RenderBlockOf<Waveform::Sine>(filter, block, n, osc, inc, duty, coef, e, step);
        break;
      case Waveform::Square:
        RenderBlockOf<Waveform::Square>(filter, block, n, osc, inc, duty, coef, e, step);
        break;
      case Waveform::Triangle:
        RenderBlockOf<Waveform::Triangle>(filter, block, n, osc, inc, duty, coef, e, step);
        break;
      case Waveform::Saw:
        RenderBlockOf<Waveform::Saw>(filter, block, n, osc, inc, duty, coef, e, step);
        break;
      case Waveform::Noise:
        RenderBlockOf<Waveform::Noise>(filter, block, n, osc, inc, duty, coef, e, step);
        break;
    }
  }
  out.resize(length);
}

// dst[i] += gain * src[i], the bulk of the mixing. The ranges must not overlap. Written
// eight at a time so that the compiler turns each step into vector operations at -O2
// (a plain loop of unknown length stays scalar there).
void AddScaled(float* __restrict dst, const float* __restrict src, size_t n, float gain) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    dst[i] += gain * src[i];
    dst[i + 1] += gain * src[i + 1];
    dst[i + 2] += gain * src[i + 2];
    dst[i + 3] += gain * src[i + 3];
    dst[i + 4] += gain * src[i + 4];
    dst[i + 5] += gain * src[i + 5];
    dst[i + 6] += gain * src[i + 6];
    dst[i + 7] += gain * src[i + 7];
  }
  for (; i < n; ++i) dst[i] += gain * src[i];
}

// Adds a voice to a track's buffer of `frames` from frame `start` on; in a loop, what runs
// past the end continues at the start.
void AddVoice(float* track, size_t frames, size_t start, const std::vector<float>& voice,
              bool wrap) {
  size_t index = start;
  size_t done = 0;
  while (done < voice.size()) {
    if (index >= frames) {
      if (!wrap) return;
      index %= frames;
    }
    const size_t n = std::min(voice.size() - done, frames - index);
    AddScaled(track + index, voice.data() + done, n, 1.0f);
    done += n;
    index += n;
  }
}

// Replaces a track's dry sound, mono[0, frames), by the sound with its echo. A loop's echo
// is its steady state: the repeats that run past the end come round onto the start, as
// they would from the lap before. For a loop `mono` has room (zeroed) past `frames` for
// that tail; a one-shot clip's length already includes it.
void ApplyEcho(std::vector<float>& mono, size_t frames, const Echo& echo, double spb,
               int sampleRate, bool loop) {
  if (echo.beats <= 0.0 || echo.mix <= 0.0 || frames == 0) return;
  const size_t delay = static_cast<size_t>(std::lround(echo.beats * spb * sampleRate));
  if (delay == 0 || delay >= frames) return;
  const float fb = static_cast<float>(echo.feedback);
  const float mix = static_cast<float>(echo.mix);
  const size_t tail =
      loop ? std::min(mono.size() - frames,
                      static_cast<size_t>(std::ceil(EchoTailSeconds(echo, spb) * sampleRate)))
           : 0;
  const size_t total = frames + tail;
  float* m = mono.data();
  // In place, a delay-long stretch at a time, so that no stretch reads what it writes:
  // first the feedback line y[i] = x[i] + fb * y[i - delay]; then, from the end down,
  // the output x[i] + mix * y[i - delay], which is y[i] + (mix - fb) * y[i - delay].
  for (size_t at = delay; at < total; at += delay) {
    AddScaled(m + at, m + at - delay, std::min(delay, total - at), fb);
  }
  for (size_t end = total; end > delay;) {
    const size_t len = std::min(delay, end - delay);
    AddScaled(m + end - len, m + end - len - delay, len, mix - fb);
    end -= len;
  }
  // Folding once is enough: the tail is shorter than the loop.
  AddScaled(m, m + frames, tail, 1.0f);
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
  sampleRate = std::clamp(sampleRate, 8000, 192000);
  const double spb = SecondsPerBeat(score);
  const double seconds = std::min(ScoreSeconds(score), kMaxClipSeconds);
  const size_t frames = static_cast<size_t>(std::ceil(seconds * sampleRate));
  if (frames == 0) return {};

  std::vector<float> left(frames, 0.0f);
  std::vector<float> right(frames, 0.0f);
  // A track's sound before panning, with room past the end for a loop's echo tail.
  const size_t echoRoom =
      score.loop ? std::min(frames, static_cast<size_t>(kMaxEchoTailSeconds * sampleRate)) : 0;
  std::vector<float> mono(frames + echoRoom);
  for (size_t t = 0; t < score.tracks.size(); ++t) {
    const Track& track = score.tracks[t];
    const Instrument& in = track.instrument;
    std::fill(mono.begin(), mono.end(), 0.0f);
    // Music repeats itself: a voice already rendered for the same key, length and level
    // is reused, which is exact because every voice starts from the same phase. Noise is
    // seeded by track and key, so a repeated drum hit is the same hit.
    std::map<std::tuple<int, double, double>, std::vector<float>> voices;
    double beat = 0.0;
    for (int r = 0; r < track.repeat; ++r) {
      for (const Note& note : track.notes) {
        const double beats = note.beats;
        const size_t start = static_cast<size_t>(std::llround(beat * spb * sampleRate));
        beat += beats;
        if (start >= frames) continue;
        const double amplitude = in.volume * note.velocity;
        const double held = beats * spb * in.gate;
        for (const int key : note.keys) {
          auto [it, fresh] = voices.try_emplace({key, held, amplitude});
          if (fresh) {
            const uint32_t seed = static_cast<uint32_t>(t) * 7919u + static_cast<uint32_t>(key);
            RenderVoice(in, KeyFrequency(key), amplitude, held, seed, sampleRate, it->second);
          }
          AddVoice(mono.data(), frames, start, it->second, score.loop);
        }
      }
    }
    ApplyEcho(mono, frames, track.echo, spb, sampleRate, score.loop);
    AddScaled(left.data(), mono.data(), frames, static_cast<float>(std::min(1.0, 1.0 - in.pan)));
    AddScaled(right.data(), mono.data(), frames, static_cast<float>(std::min(1.0, 1.0 + in.pan)));
  }

  float peak = 0.0f;
  for (const float x : left) peak = std::max(peak, std::abs(x));
  for (const float x : right) peak = std::max(peak, std::abs(x));
  const float master = static_cast<float>(score.volume);
  float gain = master;
  if (peak * master > kPeakCeiling) gain = static_cast<float>(kPeakCeiling) / peak;

  // Truncation, not rounding: the error stays below one step (-90 dB).
  const float scale = gain * 32767.0f;
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    pcm[2 * i] = static_cast<int16_t>(std::clamp(left[i] * scale, -32767.0f, 32767.0f));
    pcm[2 * i + 1] = static_cast<int16_t>(std::clamp(right[i] * scale, -32767.0f, 32767.0f));
  }
  return pcm;
}

}  // namespace platform

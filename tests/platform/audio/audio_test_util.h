#pragma once
// Small helpers shared by the audio tests: scores built inline and measures of PCM.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/synth.h"

namespace platform::audio_test {

// One track holding `notes` (each a single key, or a rest when key < 0) of `beats` each.
inline Score OneTrack(Instrument in, std::vector<int> keys, double beats = 1.0, double tempo = 60.0,
                      bool loop = false) {
  Score s;
  s.tempo = tempo;
  s.loop = loop;
  Track t;
  t.instrument = in;
  for (int k : keys) {
    Note n;
    if (k >= 0) n.keys.push_back(k);
    n.beats = beats;
    t.notes.push_back(n);
  }
  s.tracks.push_back(t);
  return s;
}

inline Instrument Plain(Waveform wave = Waveform::Sine, double volume = 0.5) {
  Instrument in;
  in.wave = wave;
  in.volume = volume;
  in.attack = 0.001;
  in.decay = 0.0;
  in.sustain = 1.0;
  in.release = 0.01;
  return in;
}

// Left channel of interleaved stereo, frames [from, to) in seconds.
inline std::vector<int16_t> Left(const std::vector<int16_t>& pcm, double from, double to,
                                 int rate = kSynthSampleRate) {
  std::vector<int16_t> out;
  const size_t a = static_cast<size_t>(from * rate);
  const size_t b = std::min(pcm.size() / 2, static_cast<size_t>(to * rate));
  for (size_t i = a; i < b; ++i) out.push_back(pcm[2 * i]);
  return out;
}

// Fundamental from sign changes: two per period for the game's waveforms.
inline double ZeroCrossingHz(const std::vector<int16_t>& mono, int rate = kSynthSampleRate) {
  int crossings = 0;
  for (size_t i = 1; i < mono.size(); ++i) {
    if ((mono[i - 1] < 0) != (mono[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(mono.size()) / rate);
}

inline int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

inline double Rms(const std::vector<int16_t>& pcm) {
  if (pcm.empty()) return 0.0;
  double sum = 0.0;
  for (int16_t s : pcm) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / pcm.size());
}

}  // namespace platform::audio_test

#pragma once
// The game's synthesiser: turns a score (tempo, tracks of notes, one instrument per track)
// into PCM at load time. All music and effects are composed as data (see clip_file.h) and
// rendered by this code, so the game ships no recorded audio.
//
// Output contract:
// - Signed 16-bit native-endian samples, stereo interleaved (L, R), at the sample rate
//   asked; the mixer opens 44100 Hz stereo S16, so clips go to it without conversion.
// - Never clips: when the mixed tracks would exceed kPeakCeiling of full scale, the whole
//   clip is scaled down to fit (never hard-limited sample by sample).
// - Deterministic: the same score renders the same samples (noise is seeded by track and
//   key, so a repeated drum hit sounds the same every time).
// - A one-shot clip lasts until its last release (and echo) has died out, so it ends in
//   silence. A looping clip lasts exactly its notes' length; whatever rings past the end
//   (releases, echoes) wraps onto its start, so the loop joins without a gap or click.
// - Renders at most kMaxClipSeconds; anything later is cut.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kSynthSampleRate = 44100;
inline constexpr double kMaxClipSeconds = 60.0;
inline constexpr double kPeakCeiling = 0.98;
inline constexpr double kShapedCeiling = 0.79;  // -2 dBFS
inline constexpr double kMinLowpassHz = 10.0;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// How one note of a track sounds. Times are seconds, levels 0..1 of full scale.
struct Instrument {
  Waveform wave = Waveform::Sine;
  // ADSR envelope; sustain is a level relative to the peak. Attack and release are at
  // least 1 ms in the rendering, so notes never start or stop with a click.
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
  double volume = 0.5;  // peak amplitude of one note
  double pan = 0.0;     // -1 left .. +1 right; the centre plays at full level on both sides
  double gate = 1.0;    // fraction of a note's length that it is held before its release
  double duty = 0.5;    // square only: fraction of a period spent high (0.05..0.95)
  // Vibrato: sinusoidal pitch wobble of vibratoDepth semitones (peak) at vibratoRate Hz.
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;
  // Pitch slide: the pitch moves linearly (in semitones) by `slide` over slideTime
  // seconds from the note's start, then holds; slideTime 0 means over the held length.
  double slide = 0.0;
  double slideTime = 0.0;
  // One-pole low-pass cutoff in Hz, 0 for none. Softens square and saw, colours noise.
  // A cutoff above 0 and below kMinLowpassHz renders at kMinLowpassHz (below it the
  // filter lets nothing audible through, and far below it its arithmetic breaks down).
  double lowpass = 0.0;
};

// Repeats of a track's sound: each repeat comes `beats` later, `feedback` times quieter
// than the one before; the first repeat is `mix` of the dry level. beats 0 = no echo.
struct Echo {
  double beats = 0.0;
  double feedback = 0.0;
  double mix = 0.0;
};

// One step of a track. `keys` are MIDI note numbers sounding together (A4 = 69 = 440 Hz);
// no keys is a rest. For noise, the key sets the noise's brightness instead of a pitch.
struct Note {
  std::vector<int> keys;
  double beats = 1.0;
  double velocity = 1.0;  // 0..1, scales the instrument's volume for this note
};

struct Track {
  Instrument instrument;
  Echo echo;
  std::vector<Note> notes;
  int repeat = 1;  // the note list is played this many times in a row
};

struct Score {
  double tempo = 120.0;  // beats per minute
  double volume = 1.0;   // master gain applied to the mix
  bool loop = false;
  // Shaping for a phone's speaker after the mix (mix_filters.h): a high-pass corner in Hz
  // (0: none) and a presence bell at 3.5 kHz in dB (0: none). A shaped clip peaks at
  // kShapedCeiling at most, so that its true peak stays under -1 dBTP.
  double highpass = 0.0;
  double presence = 0.0;
  std::vector<Track> tracks;
};

// "C4" = 60, "A4" = 69, "F#5", "Bb3"; octaves 0..9, letters A-G upper case, one optional
// '#' or 'b'. Returns nullopt for anything else (rests are the clip file's business).
std::optional<int> ParseNoteName(std::string_view name);

// Equal temperament, A4 = 440 Hz.
double KeyFrequency(int key);

// Length of the rendered clip in seconds (before the kMaxClipSeconds cut).
double ScoreSeconds(const Score& score);

// Renders the score. Parameters outside their documented ranges are clamped.
std::vector<int16_t> RenderScore(const Score& score, int sampleRate = kSynthSampleRate);

}  // namespace platform

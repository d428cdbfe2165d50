#include "platform/audio/clip_file.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

using nlohmann::json;

// A problem at one field; caught once at the top and turned into the error line. The
// field is a path of the file's own keys and is quoted when the line is made; a problem
// quotes the file's text through Excerpt.
struct ClipError {
  // Path from the root, such as tracks[0].instrument.pan; ParseClip() puts the source name in
  // front.
  std::string field;
  std::string problem;
};

// %g keeps six significant digits and drops trailing zeros, so limits read as 0.95 or 20000; its
// longest output fits easily in 32 bytes.
std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The root has an empty path, so its fields are named "tempo" rather than ".tempo".
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void RequireObject(const json& value, const std::string& path) {
  if (!value.is_object()) {
    throw ClipError{path, std::string("expected an object, got ") + value.type_name()};
  }
}

void RejectUnknownFields(const json& object, const std::string& path,
                         std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) throw ClipError{path.empty() ? key : path, "unknown field '" + Excerpt(key) + "'"};
  }
}

// A missing field gives `fallback` without a range check, or an error when `required` is set;
// callers that require a field pass a fallback that is never returned. Both limits are inclusive.
double NumberField(const json& object, const std::string& path, const char* key, double fallback,
                   double lo, double hi, bool required = false) {
  const std::string field = Join(path, key);
  const auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw ClipError{field, "missing"};
    return fallback;
  }
  if (!it->is_number()) {
    throw ClipError{field, std::string("expected a number, got ") + it->type_name()};
  }
  const double v = it->get<double>();
  // Written as a negation so that a NaN, which fails every comparison, is refused too.
  if (!(v >= lo && v <= hi)) {
    throw ClipError{field,
                    FormatNumber(v) + " is outside " + FormatNumber(lo) + ".." + FormatNumber(hi)};
  }
  return v;
}

bool BoolField(const json& object, const std::string& path, const char* key, bool fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) {
    throw ClipError{Join(path, key), std::string("expected true or false, got ") + it->type_name()};
  }
  return it->get<bool>();
}

Waveform ParseWave(const json& object, const std::string& path) {
  const auto it = object.find("wave");
  if (it == object.end()) return Waveform::Sine;
  const std::string field = Join(path, "wave");
  if (!it->is_string()) {
    throw ClipError{field, std::string("expected a string, got ") + it->type_name()};
  }
  static const std::pair<std::string_view, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                                 {"square", Waveform::Square},
                                                                 {"triangle", Waveform::Triangle},
                                                                 {"saw", Waveform::Saw},
                                                                 {"noise", Waveform::Noise}};
  const std::string name = it->get<std::string>();
  for (const auto& [n, w] : kWaves) {
    if (n == name) return w;
  }
  throw ClipError{field, "unknown wave '" + Excerpt(name) + "' (sine, square, triangle, saw, noise)"};
}

Instrument ParseInstrument(const json& object, const std::string& path) {
  RequireObject(object, path);
  RejectUnknownFields(object, path,
                      {"wave", "attack", "decay", "sustain", "release", "volume", "pan", "gate",
                       "duty", "vibratoRate", "vibratoDepth", "slide", "slideTime", "lowpass"});
  // The defaults are Instrument's own initial values: each one is passed as the fallback for its
  // field, so changing them in the struct changes what a clip gets when it leaves the field out.
  Instrument in;
  in.wave = ParseWave(object, path);
  in.attack = NumberField(object, path, "attack", in.attack, 0, 10);
  in.decay = NumberField(object, path, "decay", in.decay, 0, 10);
  in.sustain = NumberField(object, path, "sustain", in.sustain, 0, 1);
  in.release = NumberField(object, path, "release", in.release, 0, 10);
  in.volume = NumberField(object, path, "volume", in.volume, 0, 1);
  in.pan = NumberField(object, path, "pan", in.pan, -1, 1);
  in.gate = NumberField(object, path, "gate", in.gate, 0, 1);
  in.duty = NumberField(object, path, "duty", in.duty, 0.05, 0.95);
  in.vibratoRate = NumberField(object, path, "vibratoRate", in.vibratoRate, 0, 50);
  in.vibratoDepth = NumberField(object, path, "vibratoDepth", in.vibratoDepth, 0, 12);
  in.slide = NumberField(object, path, "slide", in.slide, -48, 48);
  in.slideTime = NumberField(object, path, "slideTime", in.slideTime, 0, 10);
  in.lowpass = NumberField(object, path, "lowpass", in.lowpass, 0, 20000);
  return in;
}

// Only `beats` is required; without the others an echo has feedback 0 and mix 0.3.
Echo ParseEcho(const json& object, const std::string& path) {
  RequireObject(object, path);
  RejectUnknownFields(object, path, {"beats", "feedback", "mix"});
  Echo echo;
  echo.beats = NumberField(object, path, "beats", 0, 0, 16, true);
  echo.feedback = NumberField(object, path, "feedback", 0, 0, 0.95);
  echo.mix = NumberField(object, path, "mix", 0.3, 0, 1);
  return echo;
}

// The whole text must be a number: "0.5" passes, while "0.5x" and an empty text fail. from_chars
// ignores the locale, so the decimal sign is always a point. *out may have been written even when
// this returns false.
bool ParseDouble(std::string_view text, double* out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

// One note token: KEYS[:BEATS][@VELOCITY].
Note ParseNoteToken(std::string_view token, double defaultBeats, const std::string& field) {
  const std::string shown = Excerpt(token);
  const std::string quoted = "'" + shown + "'";
  Note note;
  note.beats = defaultBeats;
  std::string_view keys = token;
  if (const size_t at = keys.find('@'); at != std::string_view::npos) {
    const std::string_view v = keys.substr(at + 1);
    if (!ParseDouble(v, &note.velocity) || note.velocity < 0 || note.velocity > 1) {
      throw ClipError{field, "bad velocity '" + Excerpt(v) + "' in " + quoted + " (0..1)"};
    }
    keys = keys.substr(0, at);
  }
  if (const size_t colon = keys.find(':'); colon != std::string_view::npos) {
    const std::string_view b = keys.substr(colon + 1);
    if (!ParseDouble(b, &note.beats) || !(note.beats > 0) || note.beats > 64) {
      throw ClipError{field, "bad length '" + Excerpt(b) + "' in " + quoted +
                                 " (beats, more than 0, at most 64)"};
    }
    keys = keys.substr(0, colon);
  }
  if (keys == "r") return note;
  while (true) {
    const size_t plus = keys.find('+');
    const std::string_view name = keys.substr(0, plus);
    const std::optional<int> key = ParseNoteName(name);
    if (!key) throw ClipError{field, "unknown note '" + Excerpt(name) + "'"};
    note.keys.push_back(*key);
    if (plus == std::string_view::npos) break;
    keys = keys.substr(plus + 1);
  }
  return note;
}

// A string may hold several tokens separated by white space, and all strings append to one
// sequence, so ["a b", "c"] gives three notes. The index in an error counts strings, not notes.
void ParseNotes(const json& notes, const std::string& path, double defaultBeats,
                std::vector<Note>* out) {
  if (!notes.is_array()) {
    throw ClipError{path, std::string("expected a list of strings, got ") + notes.type_name()};
  }
  if (notes.empty()) throw ClipError{path, "empty"};
  for (size_t i = 0; i < notes.size(); ++i) {
    const std::string field = path + "[" + std::to_string(i) + "]";
    if (!notes[i].is_string()) {
      throw ClipError{field, std::string("expected a string, got ") + notes[i].type_name()};
    }
    std::istringstream words(notes[i].get<std::string>());
    std::string token;
    bool any = false;
    while (words >> token) {
      out->push_back(ParseNoteToken(token, defaultBeats, field));
      any = true;
    }
    // A blank string yields no token and is refused rather than skipped.
    if (!any) throw ClipError{field, "no notes"};
  }
}

Track ParseTrack(const json& object, const std::string& path) {
  RequireObject(object, path);
  RejectUnknownFields(object, path, {"name", "instrument", "echo", "repeat", "beats", "notes"});
  // The name is checked for its type but not stored in the Track.
  if (const auto it = object.find("name"); it != object.end() && !it->is_string()) {
    throw ClipError{path + ".name", std::string("expected a string, got ") + it->type_name()};
  }
  Track track;
  const auto instrument = object.find("instrument");
  if (instrument == object.end()) throw ClipError{path + ".instrument", "missing"};
  track.instrument = ParseInstrument(*instrument, path + ".instrument");
  if (const auto echo = object.find("echo"); echo != object.end()) {
    track.echo = ParseEcho(*echo, path + ".echo");
  }
  const double repeat = NumberField(object, path, "repeat", 1, 1, 64);
  // The range check has already limited the value to 1..64, so the cast cannot overflow. 2.0
  // passes; 2.5 truncates to 2, differs and is refused.
  if (repeat != static_cast<int>(repeat)) {
    throw ClipError{path + ".repeat", FormatNumber(repeat) + " is not a whole number"};
  }
  track.repeat = static_cast<int>(repeat);
  // Length of the notes that carry no ":BEATS" of their own.
  const double beats = NumberField(object, path, "beats", 1, 1.0 / 64, 64);
  const auto notes = object.find("notes");
  if (notes == object.end()) throw ClipError{path + ".notes", "missing"};
  ParseNotes(*notes, path + ".notes", beats, &track.notes);
  return track;
}

Score ParseScore(const json& root) {
  if (!root.is_object()) {
    throw ClipError{"(top)", std::string("expected an object, got ") + root.type_name()};
  }
  RejectUnknownFields(root, "", {"tempo", "volume", "loop", "highpass", "presence", "tracks"});
  Score score;
  score.tempo = NumberField(root, "", "tempo", 0, 20, 400, true);
  score.volume = NumberField(root, "", "volume", 1, 0, 1);
  score.loop = BoolField(root, "", "loop", false);
  score.highpass = NumberField(root, "", "highpass", 0, 0, 1000);
  score.presence = NumberField(root, "", "presence", 0, -12, 12);
  const auto tracks = root.find("tracks");
  if (tracks == root.end()) throw ClipError{"tracks", "missing"};
  if (!tracks->is_array()) {
    throw ClipError{"tracks", std::string("expected a list, got ") + tracks->type_name()};
  }
  if (tracks->empty()) throw ClipError{"tracks", "empty"};
  for (size_t i = 0; i < tracks->size(); ++i) {
    score.tracks.push_back(ParseTrack((*tracks)[i], "tracks[" + std::to_string(i) + "]"));
  }
  const double seconds = ScoreSeconds(score);
  if (seconds > kMaxClipSeconds) {
    throw ClipError{"tracks", "the clip lasts " + FormatNumber(seconds) + " s; at most " +
                                  FormatNumber(kMaxClipSeconds) + " s"};
  }
  return score;
}

}  // namespace

std::optional<Score> ParseClip(std::string_view text, std::string_view source, std::string* error) {
  JsonTextParse parsed = ParseJsonText(text, /*allowComments=*/true);
  if (!parsed.ok) {
    if (error) *error = Excerpt(source) + ": invalid JSON: " + parsed.error;
    return std::nullopt;
  }
  const json root = std::move(parsed.value);
  try {
    return ParseScore(root);
  } catch (const ClipError& e) {
    if (error) *error = Excerpt(source) + ": " + Excerpt(e.field) + ": " + e.problem;
    return std::nullopt;
  }
}

std::optional<Score> LoadClipFile(const std::string& path, std::string* error) {
  std::string text;
  std::string problem;
  switch (ReadRegularFile(path, std::numeric_limits<size_t>::max(), &text, &problem)) {
    case FileRead::kRead:
      return ParseClip(text, path, error);
    case FileRead::kAbsent:
      if (error) *error = Excerpt(path) + ": cannot open the file";
      return std::nullopt;
    case FileRead::kFailed:
      break;
  }
  if (error) *error = Excerpt(path) + ": cannot read the file: " + problem;
  return std::nullopt;
}

}  // namespace platform

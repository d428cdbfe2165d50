#pragma once
// Clip files: the game's music and effects as scores for the synthesiser (synth.h), one
// JSON file per clip under assets/audio/<name>.json. Comments are allowed.
//
//   {
//     "tempo": 132,            // beats per minute, required
//     "volume": 0.5,           // master gain 0..1, default 1 (music sits below effects)
//     "loop": true,            // default false; a source playing the clip loops by default
//     "tracks": [{             // at least one
//       "instrument": {"wave": "square", "attack": 0.01, "release": 0.1, "volume": 0.4},
//       "echo": {"beats": 0.75, "feedback": 0.3, "mix": 0.3},   // optional
//       "repeat": 2,           // optional, default 1
//       "beats": 0.5,          // default length of a note without ":", default 1
//       "notes": ["C4 E4 G4:1 r", "C4+E4+G4:2@0.8"]
//     }]
//   }
//
// Each element of "notes" is one or more notes separated by spaces (by convention, a bar).
// A note is KEYS[:BEATS][@VELOCITY]: KEYS is a note name ("C4", "F#5", "Bb3"), several
// joined by '+' for a chord, or "r" for a rest; BEATS > 0 defaults to the track's "beats";
// VELOCITY 0..1 defaults to 1. Instrument fields and ranges are those of
// platform::Instrument; "wave" is one of sine, square, triangle, saw, noise.
//
// Errors name the file, the field and the value, e.g.
//   "assets/audio/jump1.json: tracks[0].notes[3]: unknown note 'H4'".
// Unknown fields are errors too, so a misspelt field never goes silently unused.

#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/synth.h"

namespace platform {

// Parses clip text. `source` names the file in error messages. On failure returns nullopt
// and sets *error to one line "<source>: <field>: <problem>".
std::optional<Score> ParseClip(std::string_view text, std::string_view source, std::string* error);

// Reads and parses the file at `path` (named as given in errors).
std::optional<Score> LoadClipFile(const std::string& path, std::string* error);

}  // namespace platform

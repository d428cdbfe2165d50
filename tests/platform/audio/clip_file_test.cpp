#include "platform/audio/clip_file.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(ClipFileTest, ParsesAFullClipWithComments) {
  // A raw string, so the JSON keeps its quotes and its real line breaks; the // comment inside
  // relies on the break to end.
  const char* text = R"({
    // a comment, as designers write them
    "tempo": 150, "volume": 0.5, "loop": true,
    "tracks": [
      {"name": "lead", "beats": 0.5, "repeat": 2,
       "instrument": {"wave": "square", "duty": 0.25, "attack": 0.02, "sustain": 0.4,
                      "slide": -3, "vibratoRate": 5, "vibratoDepth": 0.2, "lowpass": 3000},
       "echo": {"beats": 0.75, "feedback": 0.3},
       "notes": ["C4 r:1 E4+G4:2@0.6", "Bb3"]},
      /* a second track */
      {"instrument": {"wave": "noise"}, "notes": ["C6"]}
    ]
  })";
  std::string error;
  const std::optional<Score> score = ParseClip(text, "lead.json", &error);
  // Fatal on failure, because everything below dereferences score; the parser's message is printed
  // as the reason.
  ASSERT_TRUE(score) << error;
  EXPECT_DOUBLE_EQ(score->tempo, 150);
  EXPECT_DOUBLE_EQ(score->volume, 0.5);
  EXPECT_TRUE(score->loop);
  ASSERT_EQ(score->tracks.size(), 2u);
  const Track& lead = score->tracks[0];
  EXPECT_EQ(lead.instrument.wave, Waveform::Square);
  EXPECT_DOUBLE_EQ(lead.instrument.duty, 0.25);
  EXPECT_DOUBLE_EQ(lead.instrument.slide, -3);
  // Compared with a fresh Instrument rather than a number, so the default can be retuned without
  // touching this test.
  EXPECT_DOUBLE_EQ(lead.instrument.release, Instrument{}.release);  // default kept
  EXPECT_DOUBLE_EQ(lead.echo.beats, 0.75);
  // The repeat stays a count: the notes are not written out twice, which is why the list below
  // holds 4 and not 8.
  EXPECT_EQ(lead.repeat, 2);
  // The bars join into one list: three notes from the first string and one from the second.
  ASSERT_EQ(lead.notes.size(), 4u);
  EXPECT_EQ(lead.notes[0].keys, std::vector<int>{60});
  EXPECT_DOUBLE_EQ(lead.notes[0].beats, 0.5);  // the track's default length
  // A rest is a note without keys that still takes up its beats.
  EXPECT_TRUE(lead.notes[1].keys.empty());
  EXPECT_DOUBLE_EQ(lead.notes[1].beats, 1.0);
  EXPECT_EQ(lead.notes[2].keys, (std::vector<int>{64, 67}));
  EXPECT_DOUBLE_EQ(lead.notes[2].beats, 2.0);
  EXPECT_DOUBLE_EQ(lead.notes[2].velocity, 0.6);
  // B3 is 59 and the flat takes one off.
  EXPECT_EQ(lead.notes[3].keys, std::vector<int>{58});
  EXPECT_EQ(score->tracks[1].instrument.wave, Waveform::Noise);
  // With no "loop" field the clip plays once.
  EXPECT_FALSE(ParseClip(R"({"tempo": 90, "tracks": [{"instrument": {}, "notes": ["A4"]}]})",
                         "x.json", &error)
                   ->loop);
}

// One faulty clip. The text in what also becomes the test's name, so it must be unique and hold
// only letters, digits, underscores and spaces.
struct BadClip {
  const char* what;
  const char* text;
  const char* message;  // the whole error line, for source "bad.json"
};

class ClipFileErrorTest : public ::testing::TestWithParam<BadClip> {};

TEST_P(ClipFileErrorTest, NamesFileFieldAndValue) {
  std::string error;
  EXPECT_FALSE(ParseClip(GetParam().text, "bad.json", &error));
  // Equality, not a substring match: the source name, the path to the field and the wording all
  // count.
  EXPECT_EQ(error, GetParam().message);
}

// Puts a valid track before the faulty one, so the messages must say tracks[1] and a parser that
// always reported index 0 would fail. The body has to be a string literal, since the pieces are
// joined by the compiler.
#define TRACK(body) R"({"tempo": 120, "tracks": [{"instrument": {}, "notes": ["A4"]}, )" body "]}"

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipFileErrorTest,
    ::testing::Values(
        BadClip{"unknown note", TRACK(R"({"instrument": {}, "notes": ["C4", "D4", "E4", "H4"]})"),
                "bad.json: tracks[1].notes[3]: unknown note 'H4'"},
        BadClip{"unknown note in a chord", TRACK(R"({"instrument": {}, "notes": ["C4 C4+X9"]})"),
                "bad.json: tracks[1].notes[0]: unknown note 'X9'"},
        BadClip{"bad length", TRACK(R"({"instrument": {}, "notes": ["C4:x"]})"),
                "bad.json: tracks[1].notes[0]: bad length 'x' in 'C4:x' (beats, more than 0, at "
                "most 64)"},
        BadClip{"zero length", TRACK(R"({"instrument": {}, "notes": ["r:0"]})"),
                "bad.json: tracks[1].notes[0]: bad length '0' in 'r:0' (beats, more than 0, at "
                "most 64)"},
        BadClip{"bad velocity", TRACK(R"({"instrument": {}, "notes": ["C4@2"]})"),
                "bad.json: tracks[1].notes[0]: bad velocity '2' in 'C4@2' (0..1)"},
        BadClip{"note not a string", TRACK(R"({"instrument": {}, "notes": ["C4", 60]})"),
                "bad.json: tracks[1].notes[1]: expected a string, got number"},
        BadClip{"blank bar", TRACK(R"({"instrument": {}, "notes": ["  "]})"),
                "bad.json: tracks[1].notes[0]: no notes"},
        BadClip{"no notes", TRACK(R"({"instrument": {}, "notes": []})"),
                "bad.json: tracks[1].notes: empty"},
        BadClip{"missing instrument", TRACK(R"({"notes": ["A4"]})"),
                "bad.json: tracks[1].instrument: missing"},
        BadClip{"unknown wave", TRACK(R"({"instrument": {"wave": "sawtooth"}, "notes": ["A4"]})"),
                "bad.json: tracks[1].instrument.wave: unknown wave 'sawtooth' (sine, square, "
                "triangle, saw, noise)"},
        BadClip{"misspelt field", TRACK(R"({"instrument": {"atack": 0.1}, "notes": ["A4"]})"),
                "bad.json: tracks[1].instrument: unknown field 'atack'"},
        // Names and notes from the file are quoted escaped and bounded.
        BadClip{"control bytes in a field name",
                TRACK(R"({"instrument": {"at\u001b[2Jtack": 0.1}, "notes": ["A4"]})"),
                "bad.json: tracks[1].instrument: unknown field 'at\\x1b[2Jtack'"},
        BadClip{"control bytes in a top field", R"({"tempo": 90, "\u0007": 2})",
                "bad.json: \\x07: unknown field '\\x07'"},
        BadClip{"control bytes in a note", TRACK(R"({"instrument": {}, "notes": ["C4 \u001b[2J\u0007"]})"),
                "bad.json: tracks[1].notes[0]: unknown note '\\x1b[2J\\x07'"},
        BadClip{"control bytes in a length", TRACK(R"({"instrument": {}, "notes": ["C4:\u001b"]})"),
                "bad.json: tracks[1].notes[0]: bad length '\\x1b' in 'C4:\\x1b' (beats, more than "
                "0, at most 64)"},
        BadClip{"out of range", TRACK(R"({"instrument": {"volume": 1.5}, "notes": ["A4"]})"),
                "bad.json: tracks[1].instrument.volume: 1.5 is outside 0..1"},
        BadClip{"wrong type", TRACK(R"({"instrument": {"pan": "left"}, "notes": ["A4"]})"),
                "bad.json: tracks[1].instrument.pan: expected a number, got string"},
        BadClip{"fractional repeat", TRACK(R"({"instrument": {}, "repeat": 1.5, "notes": ["A4"]})"),
                "bad.json: tracks[1].repeat: 1.5 is not a whole number"},
        BadClip{"echo without delay",
                TRACK(R"({"instrument": {}, "echo": {"mix": 0.2}, "notes": ["A4"]})"),
                "bad.json: tracks[1].echo.beats: missing"},
        BadClip{"track not an object", TRACK("3"),
                "bad.json: tracks[1]: expected an object, got number"},
        BadClip{"missing tempo", R"({"tracks": []})", "bad.json: tempo: missing"},
        BadClip{"tempo out of range", R"({"tempo": 0, "tracks": []})",
                "bad.json: tempo: 0 is outside 20..400"},
        BadClip{"loop not a bool", R"({"tempo": 90, "loop": 1, "tracks": []})",
                "bad.json: loop: expected true or false, got number"},
        BadClip{"no tracks", R"({"tempo": 90, "tracks": []})", "bad.json: tracks: empty"},
        BadClip{"unknown top field", R"({"tempo": 90, "speed": 2})",
                "bad.json: speed: unknown field 'speed'"},
        BadClip{"not an object", "[1, 2]", "bad.json: (top): expected an object, got array"},
        BadClip{"too long", R"({"tempo": 20, "tracks": [{"instrument": {}, "notes": ["A4:64"]}]})",
                "bad.json: tracks: the clip lasts 192.05 s; at most 60 s"},
        BadClip{"number beyond a double", R"({"tempo": 1e400, "tracks": []})",
                "bad.json: invalid JSON: number overflow parsing '1e400'"},
        BadClip{"too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                "bad.json: invalid JSON: arrays and objects nest deeper than 64 levels"},
        BadClip{"invalid JSON", "{\"tempo\": 90,\n \"tracks\": [}",
                "bad.json: invalid JSON: parse error at line 2, column 13: syntax error while "
                "parsing value - unexpected '}'; expected '[', '{', or a literal"}),
    [](const ::testing::TestParamInfo<BadClip>& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

#undef TRACK

TEST(ClipFileTest, ALongNoteIsQuotedAsAnExcerpt) {
  const std::string note(100000, 'X');
  std::string error;
  EXPECT_FALSE(ParseClip(R"({"tempo": 90, "tracks": [{"instrument": {}, "notes": [")" + note + "\"]}]}",
                         "bad.json", &error));
  EXPECT_EQ(error.rfind("bad.json: tracks[0].notes[0]: unknown note 'XXX", 0), 0u) << error;
  EXPECT_LT(error.size(), 500u);
}

TEST(ClipFileTest, MissingFileIsNamed) {
  std::string error;
  EXPECT_FALSE(LoadClipFile("/nonexistent/audio/jump9.json", &error));
  // The prefix is the path exactly as passed in, not just the file's name.
  EXPECT_EQ(error, "/nonexistent/audio/jump9.json: cannot open the file");
}

}  // namespace
}  // namespace platform

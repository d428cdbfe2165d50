#pragma once
// The engine's log: plain, error and debug lines on stderr, optionally mirrored to a
// file, and capturable by tests that check the texts the game writes.
//
// Contract:
// - Every call writes exactly one line; a trailing newline is added, never doubled.
// - Error lines are prefixed "error: " on stderr and in the file, debug lines "debug: ";
//   the captured line keeps its level separately and carries only the text.
// - Debug lines (the game's own diagnostics: a blinking platform's name, a switch's new
//   value) reach stderr and the file only while verbose (SetVerbose, the launch's
//   --verbose); captures receive them always.
// - A line is written as Excerpt(text, kMaxLogLineChars): whatever a caller forgot to
//   quote through Excerpt, no raw control byte (a newline inside the text included) and
//   no line longer than that bound reaches the terminal, the file or a capture.
// - Single-threaded, like the rest of the engine: call it from the main loop only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

// How every message quotes a text from outside the program (a path, a name or key from a
// file, a command-line value, a library's message that repeats input): each byte outside
// printable ASCII written as \xNN, and at most `maxChars` characters in all, the last three
// "..." where the text was cut (an escape is never split). Its cost is bounded by
// `maxChars`, not by the text, so a 100 KB name costs what a short one does. A damaged file
// or a hostile argument can therefore neither put raw bytes or terminal escapes into a log
// line nor make one unboundedly long.
inline constexpr size_t kExcerptChars = 200;
// Room for two of the longest paths the system takes (4096 bytes each) and their words.
inline constexpr size_t kMaxLogLineChars = 16384;
std::string Excerpt(std::string_view text, size_t maxChars = kExcerptChars);

// `text` with every byte outside printable ASCII written as \xNN (and the backslash too
// when asked, so that the result reads back unambiguously), whatever its length. For
// quoting outside input in a message use Excerpt, which also bounds it.
std::string EscapeBytes(std::string_view text, bool escapeBackslash = false);

namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);
void Debug(std::string_view text);

// Whether debug lines are written out (off by default).
void SetVerbose(bool verbose);
bool Verbose();

// Mirrors every later line to `path` (appending). Returns false, and logs an error,
// when the file cannot be opened. An empty path stops mirroring.
bool SetFile(const std::string& path);

// Silences stderr (the file and captures still receive lines). For benchmarks and
// noisy tests.
void SetQuiet(bool quiet);
}  // namespace Log

// While alive, records every line written through Log. Captures nest: each live
// capture receives every line. Not copyable; destroy in reverse order of creation.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some captured line of `level` contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
  bool ContainsError(std::string_view fragment) const {
    return Contains(fragment, LogLevel::Error);
  }
  void Clear() { lines_.clear(); }

 private:
  friend void WriteLogLine(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace platform

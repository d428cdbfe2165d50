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
// - Single-threaded, like the rest of the engine: call it from the main loop only.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

// `text` with every byte outside printable ASCII written as \xNN (and the backslash too
// when asked, so that the result reads back unambiguously), so that a damaged file or a
// hostile argument cannot put raw bytes or terminal escapes into a log line.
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

#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace platform {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// The bytes `c` is written as in a message: itself when printable ASCII, else \xNN.
size_t EscapedSize(unsigned char c) { return c >= 0x20 && c < 0x7f ? 1 : 4; }
void AppendEscaped(unsigned char c, std::string& out) {
  if (EscapedSize(c) == 1) {
    out += static_cast<char>(c);
  } else {
    out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
  }
}
}  // namespace

std::string Excerpt(std::string_view text, size_t maxChars) {
  // Whether the whole text fits is learnt from at most maxChars + 1 bytes.
  size_t whole = 0;
  size_t i = 0;
  for (; i < text.size() && whole <= maxChars; ++i)
    whole += EscapedSize(static_cast<unsigned char>(text[i]));
  const bool fits = i == text.size() && whole <= maxChars;
  const size_t budget = fits ? maxChars : (maxChars > 3 ? maxChars - 3 : 0);
  std::string out;
  out.reserve(std::min(whole, maxChars));
  for (const unsigned char c : text) {
    if (out.size() + EscapedSize(c) > budget) break;
    AppendEscaped(c, out);
  }
  if (!fits) out += std::string_view("...", std::min<size_t>(maxChars, 3));
  return out;
}

std::string EscapeBytes(std::string_view text, bool escapeBackslash) {
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && !(escapeBackslash && c == '\\')) {
      out += static_cast<char>(c);
    } else {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
    }
  }
  return out;
}

namespace {

struct LogState {
  std::unique_ptr<std::ofstream> file;
  std::vector<LogCapture*> captures;
  bool quiet = false;
  bool verbose = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void WriteLogLine(LogLevel level, std::string_view raw) {
  LogState& s = State();
  while (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
  const std::string text = Excerpt(raw, kMaxLogLineChars);
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Debug ? "debug: " : "";
  const bool written = level != LogLevel::Debug || s.verbose;
  if (!s.quiet && written) {
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  if (s.file && written) {
    *s.file << prefix << text << '\n';
    s.file->flush();
  }
  for (LogCapture* c : s.captures) c->lines_.push_back({level, text});
}

namespace Log {
void Info(std::string_view text) {
  WriteLogLine(LogLevel::Info, text);
}
void Error(std::string_view text) {
  WriteLogLine(LogLevel::Error, text);
}
void Debug(std::string_view text) {
  WriteLogLine(LogLevel::Debug, text);
}

void SetVerbose(bool verbose) {
  State().verbose = verbose;
}
bool Verbose() {
  return State().verbose;
}

bool SetFile(const std::string& path) {
  LogState& s = State();
  s.file.reset();
  if (path.empty()) return true;
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*f) {
    Error("cannot open log file " + Excerpt(path));
    return false;
  }
  s.file = std::move(f);
  return true;
}

void SetQuiet(bool quiet) {
  State().quiet = quiet;
}
}  // namespace Log

LogCapture::LogCapture() {
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& c = State().captures;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

}  // namespace platform

/*
 * Times a launch as consecutive laps of one steady clock: each Mark measures from the mark before
 * and moves last_ on, so the phase times add up to TotalMs. Detail adds text to the newest phase,
 * so it has to follow that phase's Mark. MsSinceExec uses none of this state and works from the
 * kernel's record of the process.
 */
#include "app/startup_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace app {

StartupTrace::StartupTrace() : start_(Clock::now()), last_(start_) {}

void StartupTrace::Mark(std::string_view phase) {
  const Clock::time_point now = Clock::now();
  phases_.push_back({std::string(phase), std::chrono::duration<double, std::milli>(now - last_).count(), {}});
  last_ = now;
}

void StartupTrace::Detail(std::string_view text) {
  // Before the first Mark there is no phase to attach to, and the text is dropped.
  if (phases_.empty()) return;
  std::string& d = phases_.back().detail;
  if (!d.empty()) d += ", ";
  d += text;
}

double StartupTrace::TotalMs() const {
  return std::chrono::duration<double, std::milli>(last_ - start_).count();
}

std::string StartupTrace::Line(double sinceExecMs) const {
  char head[160];
  if (sinceExecMs >= 0) {
    std::snprintf(head, sizeof head,
                  "start-up: first frame shown %.1f ms after main, %.0f ms after exec (10 ms ticks):",
                  TotalMs(), sinceExecMs);
  } else {
    std::snprintf(head, sizeof head, "start-up: first frame shown %.1f ms after main:", TotalMs());
  }
  std::string line = head;
  for (size_t i = 0; i < phases_.size(); ++i) {
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.1f", phases_[i].ms);
    line += (i == 0 ? " " : ", ") + phases_[i].name + ms;
    if (!phases_[i].detail.empty()) line += " (" + phases_[i].detail + ")";
  }
  return line;
}

double StartupTrace::MsSinceExec() {
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in brackets may itself hold spaces and brackets, so fields are counted from
  // the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // After "pid (comm) " the start time is the 20th field, in clock ticks since boot.
  for (int i = 0; i < 20 && rest >> field; ++i) {
  }
  char* end = nullptr;
  const double ticks = std::strtod(field.c_str(), &end);
  if (field.empty() || end == field.c_str()) return -1;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double nowSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  // Both times count from boot, suspend included. At 100 ticks a second, a start at tick 5000 is
  // 50 s; read at 50.231 s, the result is 231 ms.
  return (nowSeconds - ticks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1e3;
}

}  // namespace app

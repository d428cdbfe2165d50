#pragma once
// Where a launch's time goes before the first frame is shown: the phases of main(),
// each timed from the end of the one before, written as one log line once the first
// frame has been shown (`--trace-startup`).
//
//   start-up: first frame shown 212.4 ms after main, 231 ms after exec (10 ms ticks):
//   window 120.3, store 1.0, sound device 9.8, ...
//
// The time before main() (loading the program and its libraries) is read from the
// process's start time, which the kernel keeps in 10 ms ticks; an outside launcher that
// times exec itself (bench/startup_bench) gives the exact figure. Main thread only.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class StartupTrace {
 public:
  using Clock = std::chrono::steady_clock;

  // The clock starts here: construct it first thing in main().
  StartupTrace();

  // Closes the phase that ran since the last mark (or the start) under `phase`.
  void Mark(std::string_view phase);
  // Detail shown after the last marked phase, in brackets ("of it music synthesis 40.1").
  void Detail(std::string_view text);

  // Milliseconds from the start to the last mark.
  double TotalMs() const;
  // The line described above; `sinceExecMs` below 0 leaves the exec figure out.
  std::string Line(double sinceExecMs) const;

  // Milliseconds from this process's exec to now, in the kernel's 10 ms ticks; -1 where
  // the process's start time cannot be read.
  static double MsSinceExec();

 private:
  struct Phase {
    std::string name;
    double ms = 0;
    std::string detail;
  };
  Clock::time_point start_;
  Clock::time_point last_;
  std::vector<Phase> phases_;
};

}  // namespace app

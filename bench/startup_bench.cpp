// Exec to the home screen's first frame, timed from outside the game.
//
//   startup_bench [--runs N] [GAME OPTIONS ...]
//   taskset -c 3 build/startup_bench --runs 9                 # a window (GL where there is one)
//   taskset -c 3 build/startup_bench --runs 9 --software      # a window, SDL's software renderer
//   taskset -c 3 build/startup_bench --runs 9 --headless      # no window: the offscreen target
//
// Launches the game next to this program (`nanaclimb`, with --trace-startup --frames 1
// and a fresh data folder) N times (after one launch not counted), takes the time from
// just before the exec to the arrival of the game's start-up line on its stderr, and
// prints that figure's median with the median of each phase the game traced
// (app/startup_trace.h). Pin it with taskset: the game inherits the processor set.
// Without a display the window launches turn headless (the game says so); give DISPLAY.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Launch {
  bool ok = false;
  double execToFirstFrameMs = 0;
  double execToExitMs = 0;
  std::string line;  // the game's start-up line
};

Launch LaunchOnce(const std::string& game, const std::vector<std::string>& args) {
  Launch l;
  int fds[2];
  if (pipe(fds) != 0) return l;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(game.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point began = Clock::now();
  const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", game.c_str(), std::strerror(spawned));
    return l;
  }
  std::string pending;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) {
    pending.append(buf, static_cast<size_t>(n));
    size_t end = 0;
    while (l.line.empty() && (end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.find("start-up: first frame shown") != std::string::npos) {
        l.execToFirstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        l.line = line;
      }
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  l.execToExitMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  l.ok = !l.line.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!l.ok) std::fprintf(stderr, "startup_bench: the game gave no start-up line or failed\n");
  return l;
}

// The phases of a start-up line: "name 12.3" items after the first ':', with the
// detail in brackets read as phases of their own ("of it sound synthesis 40.1").
std::vector<std::pair<std::string, double>> Phases(const std::string& line) {
  std::vector<std::pair<std::string, double>> out;
  const size_t colon = line.find("):");
  std::string rest = line.substr(colon == std::string::npos ? line.find(':') + 1 : colon + 2);
  std::string flat;
  for (char c : rest) flat += (c == '(' || c == ')') ? ',' : c;
  size_t at = 0;
  while (at < flat.size()) {
    size_t end = flat.find(',', at);
    if (end == std::string::npos) end = flat.size();
    std::string item = flat.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    const size_t space = item.rfind(' ');
    if (space == std::string::npos) continue;
    char* numberEnd = nullptr;
    const double ms = std::strtod(item.c_str() + space + 1, &numberEnd);
    if (numberEnd == item.c_str() + space + 1) continue;
    out.emplace_back(item.substr(0, space), ms);
  }
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double AfterMain(const std::string& line) {
  const size_t at = line.find("shown ");
  return at == std::string::npos ? 0 : std::strtod(line.c_str() + at + 6, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  std::vector<std::string> gameArgs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strncmp(argv[i], "--benchmark_", 12) == 0) {
      // `make bench` passes Google Benchmark's options to every benchmark: not the game's.
    } else {
      gameArgs.emplace_back(argv[i]);
    }
  }
  const fs::path game = fs::canonical("/proc/self/exe").parent_path() / "nanaclimb";
  char dirTemplate[] = "/tmp/startup-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    std::perror("startup_bench: mkdtemp");
    return 1;
  }
  std::vector<std::string> args = {"--trace-startup", "--frames", "1", "--data-dir", dirTemplate};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());

  std::vector<double> toFrame, toExit, inMain;
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> phases;
  for (int i = 0; i <= runs; ++i) {
    const Launch l = LaunchOnce(game.string(), args);
    if (!l.ok) return 1;
    if (i == 0) continue;  // warm-up: the file cache, the X server's first client
    toFrame.push_back(l.execToFirstFrameMs);
    toExit.push_back(l.execToExitMs);
    inMain.push_back(AfterMain(l.line));
    for (const auto& [name, ms] : Phases(l.line)) {
      if (!phases.count(name)) order.push_back(name);
      phases[name].push_back(ms);
    }
  }
  fs::remove_all(dirTemplate);
  std::string options;
  for (const std::string& a : gameArgs) options += " " + a;
  std::printf("start-up of nanaclimb%s, %d runs (medians):\n", options.c_str(), runs);
  std::printf("  exec to first frame shown: %.1f ms (min %.1f, max %.1f)\n", Median(toFrame),
              *std::min_element(toFrame.begin(), toFrame.end()),
              *std::max_element(toFrame.begin(), toFrame.end()));
  std::printf("  each run:");
  for (double ms : toFrame) std::printf(" %.1f", ms);
  std::printf("\n");
  std::printf("  main to first frame shown: %.1f ms\n", Median(inMain));
  std::printf("  exec to exit (one frame):  %.1f ms\n", Median(toExit));
  for (const std::string& name : order) std::printf("    %-28s %7.1f ms\n", name.c_str(), Median(phases[name]));
  return 0;
}

// Load cost of every shipped clip: reading and parsing its file, then synthesising it.
// The game loads clips on first use, during scene loads, so each one must stay well under
// 50 ms. Run: build/audio_bench [--benchmark_filter=music]

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/clip_file.h"
#include "platform/audio/synth.h"

namespace {

namespace fs = std::filesystem;

void LoadAndRender(benchmark::State& state, const std::string& path) {
  double seconds = 0;
  for (auto _ : state) {
    std::string error;
    const auto score = platform::LoadClipFile(path, &error);
    if (!score) {
      state.SkipWithError(error.c_str());
      return;
    }
    const std::vector<int16_t> pcm = platform::RenderScore(*score);
    benchmark::DoNotOptimize(pcm.data());
    seconds = pcm.size() / 2.0 / platform::kSynthSampleRate;
  }
  state.counters["clip_s"] = seconds;
}

void ParseOnly(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    std::string error;
    auto score = platform::LoadClipFile(path, &error);
    benchmark::DoNotOptimize(score);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(NC_DEFAULT_ASSETS) / "audio")) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    benchmark::RegisterBenchmark(("LoadClip/" + name).c_str(), LoadAndRender, file.string())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ParseClip/" + name).c_str(), ParseOnly, file.string())
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

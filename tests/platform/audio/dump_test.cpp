// Listening aids, skipped unless NC_AUDIO_DUMP_DIR names a folder:
// - every shipped clip is written there as <name>.wav, to hear it and to check it with
//   `sox <name>.wav -n stat`;
// - the real mixed output of a short game-like scene is recorded there as mixed.raw
//   through SDL's disk driver (raw S16LE stereo 44100 Hz, real time), checked with
//   `sox -t raw -r 44100 -e signed -b 16 -c 2 mixed.raw -n stat`.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/clip_file.h"
#include "platform/audio/synth.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string DumpDir() {
  const char* dir = std::getenv("NC_AUDIO_DUMP_DIR");
  return dir ? dir : "";
}

void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const fs::path& path, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);  // PCM format chunk
  PutLe(out, 1, 2);
  PutLe(out, 2, 2);
  PutLe(out, kSynthSampleRate, 4);
  PutLe(out, kSynthSampleRate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (int16_t s : pcm) PutLe(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out);
}

TEST(AudioDumpTest, WritesEveryShippedClipAsWav) {
  const std::string dir = DumpDir();
  if (dir.empty()) GTEST_SKIP() << "set NC_AUDIO_DUMP_DIR to write the clips";
  fs::create_directories(dir);
  int written = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(NC_TEST_ASSETS) / "audio")) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    const auto score = LoadClipFile(entry.path().string(), &error);
    ASSERT_TRUE(score) << error;
    const fs::path wav = fs::path(dir) / entry.path().stem().concat(".wav");
    ASSERT_TRUE(WriteWav(wav, RenderScore(*score))) << wav;
    ++written;
  }
  EXPECT_GT(written, 0);
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(AudioDumpTest, RecordsTheMixedOutputWithTheDiskDriver) {
  const std::string dir = DumpDir();
  if (dir.empty()) GTEST_SKIP() << "set NC_AUDIO_DUMP_DIR to record the mix";
  fs::create_directories(dir);
  const fs::path raw = fs::path(dir) / "mixed.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
  {
    AudioOptions options;
    options.assetsDir = NC_TEST_ASSETS;
    AudioSystem system(options);
    ASSERT_EQ(system.Driver(), "disk");
    AudioSource music(system), jump(system), coin(system);
    music.SetClip(system.Clip("music_game"));
    jump.SetClip(system.Clip("jump1"));
    coin.SetClip(system.Clip("coin"));
    music.SetVolume(0.8f);
    music.Play();
    // A run in miniature: jumps and a coin over the music, then the death fade.
    for (int step = 0; step < 60; ++step) {
      if (step % 12 == 2) jump.Play();
      if (step == 20) coin.Play();
      if (step >= 40) music.SetVolume(0.8f * (59 - step) / 20.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_GT(fs::file_size(raw), 44100u * 4);
}

}  // namespace
}  // namespace platform

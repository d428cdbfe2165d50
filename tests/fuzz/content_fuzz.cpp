// libFuzzer target for the content loader: any text must be accepted or rejected with a
// ContentError, never crash. Build by hand, e.g.
//   clang++ -std=c++20 -g -fsanitize=fuzzer,address -I. tests/fuzz/content_fuzz.cpp \
//     platform/*.cpp -lbox2d -o content_fuzz
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::Engine* engine = [] {
    platform::Log::SetQuiet(true);
    return new platform::Engine({"", 1.0f / 60.0f});
  }();
  try {
    engine->GetContent().BuildSceneFromText(std::string(reinterpret_cast<const char*>(data), size),
                                            "fuzz.json");
  } catch (const platform::ContentError&) {
  }
  return 0;
}

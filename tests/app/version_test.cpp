#include "app/version.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app {
namespace {

using ::testing::ContainsRegex;
using ::testing::StartsWith;

// The first line is what packagers and bug reports quote; each library line carries the
// version the binary actually runs with.
TEST(Version, NamesTheGameAndEveryLibraryWithADottedVersion) {
  const std::string text = VersionText();
  EXPECT_THAT(text, StartsWith(std::string("nanaclimb ") + GameVersion() + "\n"));
  EXPECT_THAT(GameVersion(), ContainsRegex("^[0-9]+\\.[0-9]+\\.[0-9]+$"));
  for (const char* lib : {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "Box2D"})
    EXPECT_THAT(text, ContainsRegex(std::string("\n") + lib + " [0-9]+\\.[0-9]+\\.[0-9]+"))
        << lib;
}

}  // namespace
}  // namespace app

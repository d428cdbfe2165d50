#pragma once
// The game's version and the versions of the libraries it runs with.

#include <string>

namespace app {

// The game's version, as the build defines it ("0.4.0").
const char* GameVersion();

// What `nanaclimb --version` prints: the game's version on the first line, then one line
// per library with the version the binary runs with (linked at run time), and the one it
// was built against where the two differ.
std::string VersionText();

}  // namespace app

#pragma once
// The settings file: the text form of the stored values, read at open and written at every
// change by FileStore. Kept apart from the file handling so that a fuzz target and tests can
// feed it any bytes.
//
// Format (JSON, UTF-8, indented by 2, value keys in byte order), shown here compacted:
//   {
//     "version": 1,
//     "values": {
//       "NeedPlayBGMusic": { "int": 1 },
//       "Silver": { "int": 12 },
//       "accelerationSesetivity": { "float": 0.1 }
//     }
//   }
// - "int": a JSON integer from -2147483648 to 2147483647.
// - "float": a JSON number that reads back as exactly the stored float; the writer picks the
//   shortest such text (0.1, not 0.10000000149011612). Infinities and NaNs have no JSON
//   number, so they are written as a string of their IEEE-754 bits, "0x" and 8 hex digits
//   ("0x7f800000" is +infinity); the reader accepts that form for any float.
// - Every entry has exactly one of "int" and "float" and nothing else; the top level has
//   exactly "version" and "values". Anything else makes the whole file invalid: a file that
//   is not what this writer produces may be from a newer version or damaged, and reading
//   half of it would silently change the player's progress.

#include <string>
#include <string_view>

#include "platform/store/memory_store.h"

namespace platform {

inline constexpr int kStoreFileVersion = 1;

struct StoreFileParse {
  bool ok = false;
  StoredValues values;  // Empty unless ok.
  // Unless ok: what is wrong and where, e.g. `values."Silver".int: expected a 32-bit
  // integer, got "12"`.
  std::string error;
};

// Never throws, whatever the bytes.
StoreFileParse ParseStoreFile(std::string_view contents);

// The file text for `values`, ending in a newline. Every key must pass IsStorableKey.
std::string SerializeStoreFile(const StoredValues& values);

// False for keys that the file cannot hold: those that are not valid UTF-8.
bool IsStorableKey(std::string_view key);

}  // namespace platform

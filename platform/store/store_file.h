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
//   exactly "version" and "values".
// - Reading is all or nothing only where the file as a whole cannot be trusted: text that is
//   not JSON (or nests deeper than the JSON reader allows; a number beyond the range of a
//   double is JSON here, read as out of range for its entry), a top level that is not an
//   object, a missing or other version (a newer writer may mean something else by the same
//   entries), or "values" missing or not an object. Otherwise every valid entry is read and
//   each bad entry (or unknown top-level field) is reported and skipped, so one damaged value
//   does not cost the player the rest of the progress.

#include <string>
#include <string_view>

#include "platform/store/memory_store.h"

namespace platform {

inline constexpr int kStoreFileVersion = 1;

struct StoreFileParse {
  // The whole file is as the writer makes it.
  bool ok = false;
  // Every valid entry; also when !ok, unless the file as a whole was refused.
  StoredValues values;
  // Unless ok: every problem, "; "-separated, each naming where it is, e.g.
  // `values."Silver".int: expected a 32-bit integer, got "12"`. Bytes outside printable
  // ASCII are escaped.
  std::string error;
};

// Never throws, whatever the bytes.
StoreFileParse ParseStoreFile(std::string_view contents);

// The file text for `values`, ending in a newline. Every key must pass IsStorableKey.
std::string SerializeStoreFile(const StoredValues& values);

// False for keys that the file cannot hold: those that are not valid UTF-8.
bool IsStorableKey(std::string_view key);

}  // namespace platform

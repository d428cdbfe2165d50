#pragma once
// Reading JSON text that comes from outside the program (content files, the settings file,
// clip and ads files): one parser entry point and one way to show a value in a message.
// Only platform/ includes this header; it brings in the JSON library.
//
// Contract:
// - ParseJsonText never throws. Every failure of the JSON library (syntax, a number beyond
//   the range of a double, a nesting deeper than kMaxJsonDepth) comes back as a message
//   made by Excerpt (log.h): bytes outside printable ASCII written as \xNN and at most
//   kJsonErrorChars long, so a damaged file can put neither raw bytes nor its whole rest
//   (an unterminated comment) into the log.
// - Values nest at most kMaxJsonDepth arrays and objects deep. The game's deepest file is
//   about 14 levels; the bound keeps every later recursive walk of a value (printing,
//   comparing, the loaders themselves) far from the end of the stack.
// - With JsonOverflow::kInfinity, a number beyond the range of a double is read as the
//   infinity of its sign (a float value) instead of failing the whole text, so a reader
//   can refuse that one entry as out of range and keep the rest.
// - JsonExcerpt renders a value as JSON text and quotes it through Excerpt: at most
//   `maxChars` characters, ASCII only, "..." where it was cut; its cost is bounded by
//   `maxChars`, not by the value.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace platform {

inline constexpr int kMaxJsonDepth = 64;
inline constexpr size_t kJsonErrorChars = 200;

struct JsonTextParse {
  bool ok = false;
  nlohmann::json value;  // null unless ok
  std::string error;     // unless ok: what is wrong, without the library's "[json...]" tag
};

// What a number beyond the range of a double does: fail the text, or read as infinity.
enum class JsonOverflow { kFail, kInfinity };

JsonTextParse ParseJsonText(std::string_view text, bool allowComments,
                            JsonOverflow overflow = JsonOverflow::kFail);

std::string JsonExcerpt(const nlohmann::json& value, size_t maxChars = 60);

}  // namespace platform

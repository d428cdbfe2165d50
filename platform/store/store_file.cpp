#include "platform/store/store_file.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/json_text.h"

namespace platform {
namespace {

using nlohmann::json;

// Doubles at or beyond this magnitude round to an infinite float; converting them is
// undefined behaviour, so they are rejected before the conversion.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

// A key for a message: quoted, ASCII only, so no byte of the file reaches a terminal raw.
std::string Quoted(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', /*ensure_ascii=*/true,
                                      json::error_handler_t::replace);
}

// A number of the file beyond the range of a double, read as an infinity (no JSON number
// is one), so that only its own entry is refused.
bool BeyondDouble(const json& value) {
  return value.is_number_float() && std::isinf(value.get<double>());
}

constexpr const char* kBeyondDouble = "a number beyond the range of a double";

// A short rendering of a JSON value for error messages.
std::string Shown(const json& value) {
  if (BeyondDouble(value)) return kBeyondDouble;
  return JsonExcerpt(value, 40);
}

std::string HexBits(float value) {
  char buf[16] = "0x";
  auto result = std::to_chars(buf + 2, buf + sizeof buf, std::bit_cast<uint32_t>(value), 16);
  std::string digits(buf + 2, result.ptr);
  return "0x" + std::string(8 - digits.size(), '0') + digits;
}

json EncodeFloat(float value) {
  if (!std::isfinite(value)) return HexBits(value);
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, value);
  double shortest = 0;
  std::from_chars(buf, written.ptr, shortest);
  // The shortest float text is read back through a double; take it only when that double
  // lands on the same float, else write the float's exact double value.
  if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(value)) {
    return shortest;
  }
  return static_cast<double>(value);
}

// Each returns an error text, empty on success.
std::string DecodeInt(const json& field, int32_t* out) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (field.is_number_unsigned()) {
    const uint64_t v = field.get<uint64_t>();
    if (v <= static_cast<uint64_t>(kMax)) {
      *out = static_cast<int32_t>(v);
      return {};
    }
  } else if (field.is_number_integer()) {
    const int64_t v = field.get<int64_t>();
    if (v >= kMin && v <= kMax) {
      *out = static_cast<int32_t>(v);
      return {};
    }
  }
  if (BeyondDouble(field)) return std::string(kBeyondDouble) + " is out of the 32-bit range";
  return "expected a 32-bit integer, got " + Shown(field);
}

std::string DecodeFloat(const json& field, float* out) {
  if (field.is_number()) {
    const double v = field.get<double>();
    if (std::fabs(v) < kFloatOverflow) {
      *out = static_cast<float>(v);
      return {};
    }
    if (BeyondDouble(field)) return std::string(kBeyondDouble) + " is out of the float range";
    return "number " + Shown(field) + " is out of the float range";
  }
  if (field.is_string()) {
    const std::string& text = field.get_ref<const std::string&>();
    uint32_t bits = 0;
    if (text.size() == 10 && text[0] == '0' && text[1] == 'x') {
      auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16);
      if (ec == std::errc() && end == text.data() + text.size()) {
        *out = std::bit_cast<float>(bits);
        return {};
      }
    }
  }
  return "expected a number or \"0x\" and 8 hex digits, got " + Shown(field);
}

std::string DecodeEntry(const std::string& key, const json& entry, StoredValue* out) {
  const std::string where = "values." + Quoted(key);
  if (!entry.is_object() || entry.size() != 1) {
    return where + ": expected an object with exactly one of \"int\" and \"float\", got " +
           Shown(entry);
  }
  const std::string& kind = entry.begin().key();
  const json& field = entry.begin().value();
  if (kind == "int") {
    int32_t value = 0;
    std::string error = DecodeInt(field, &value);
    if (!error.empty()) return where + ".int: " + error;
    *out = value;
    return {};
  }
  if (kind == "float") {
    float value = 0;
    std::string error = DecodeFloat(field, &value);
    if (!error.empty()) return where + ".float: " + error;
    *out = value;
    return {};
  }
  return where + ": unknown field " + Quoted(kind) + " (expected \"int\" or \"float\")";
}

// Returns the problem that makes the whole file unusable, empty if there is none; entry
// problems go to `problems` and the valid entries to `out`.
std::string DecodeFile(const json& doc, StoredValues* out, std::vector<std::string>* problems) {
  if (!doc.is_object()) return "expected an object at the top, got " + Shown(doc);
  auto version = doc.find("version");
  if (version == doc.end()) return "missing \"version\"";
  if (!version->is_number_integer() || version->get<int64_t>() != kStoreFileVersion) {
    return "version: expected " + std::to_string(kStoreFileVersion) + ", got " + Shown(*version);
  }
  auto values = doc.find("values");
  if (values == doc.end()) return "missing \"values\"";
  if (!values->is_object()) return "values: expected an object, got " + Shown(*values);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "version" && it.key() != "values") {
      problems->push_back("unknown top-level field " + Quoted(it.key()));
    }
  }
  for (auto it = values->begin(); it != values->end(); ++it) {
    StoredValue value;
    std::string error = DecodeEntry(it.key(), it.value(), &value);
    if (error.empty()) {
      out->emplace(it.key(), value);
    } else {
      problems->push_back(std::move(error));
    }
  }
  return {};
}

}  // namespace

StoreFileParse ParseStoreFile(std::string_view contents) {
  StoreFileParse result;
  // A number beyond a double's range spoils its entry only, like any other bad value.
  JsonTextParse parsed =
      ParseJsonText(contents, /*allowComments=*/false, JsonOverflow::kInfinity);
  if (!parsed.ok) {
    result.error = "not valid JSON: " + parsed.error;
    return result;
  }
  std::vector<std::string> problems;
  const std::string fatal = DecodeFile(parsed.value, &result.values, &problems);
  if (!fatal.empty()) {
    result.values.clear();
    problems.assign(1, fatal);
  }
  for (const std::string& p : problems) {
    if (!result.error.empty()) result.error += "; ";
    result.error += p;
  }
  result.ok = problems.empty();
  return result;
}

std::string SerializeStoreFile(const StoredValues& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entries[key] = {{"int", *i}};
    } else {
      entries[key] = {{"float", EncodeFloat(std::get<float>(value))}};
    }
  }
  // Ordered top level, so that "version" comes first for a reader of the file; the values
  // are already in key order.
  nlohmann::ordered_json doc;
  doc["version"] = kStoreFileVersion;
  doc["values"] = nlohmann::ordered_json(entries);
  return doc.dump(2) + "\n";
}

bool IsStorableKey(std::string_view key) {
  try {
    json(std::string(key)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

}  // namespace platform

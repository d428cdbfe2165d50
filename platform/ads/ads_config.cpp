#include "platform/ads/ads_config.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr std::string_view kGameIdField = "GAME_AD_ID";
constexpr std::string_view kIsTestField = "AD_IS_TEST";
constexpr std::string_view kLinkField = "PRIVACY_POLICY_LINK";
constexpr std::string_view kHttps = "https://";

AdsConfigResult Error(const std::string& fileName, std::string_view message) {
  return {std::nullopt, Excerpt(fileName) + ": " + std::string(message)};
}

std::string FieldError(std::string_view field, std::string_view problem) {
  return "field '" + std::string(field) + "' " + std::string(problem);
}

// The offending value as JSON text, so control characters cannot reach the log raw.
std::string Shown(const json& value) {
  return JsonExcerpt(value);
}

// A bare number for GAME_AD_ID gives "field 'GAME_AD_ID' must be text of seven digits, got number"
// followed by the value.
std::string WrongType(std::string_view field, std::string_view expected, const json& value) {
  return FieldError(field, "must be " + std::string(expected) + ", got " +
                               std::string(value.type_name()) + " " + Shown(value));
}

// The identifier stays text, so leading zeros survive: "0012345" passes, while "12345" and
// "+123456" do not.
bool IsSevenDigits(const std::string& id) {
  return id.size() == 7 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHttpsAddress(const std::string& link) {
  // Requiring at least one character after the scheme also keeps the indexing below within the
  // string.
  if (link.size() <= kHttps.size()) return false;
  for (size_t i = 0; i < kHttps.size(); ++i) {
    const char c = link[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kHttps[i]) return false;
  }
  if (link[kHttps.size()] == '/') return false;  // no host
  // Printable ASCII only: no spaces, quotes or control characters in an address that
  // is handed to the system's browser.
  return std::all_of(link.begin(), link.end(),
                     [](char c) { return c > ' ' && c < 0x7f && c != '"'; });
}

}  // namespace

AdsConfigResult ParseAdsConfig(std::string_view text, const std::string& fileName) {
  JsonTextParse parsed = ParseJsonText(text, /*allowComments=*/true);
  if (!parsed.ok) return Error(fileName, "not valid JSON: " + parsed.error);
  const json doc = std::move(parsed.value);
  if (!doc.is_object()) return Error(fileName, "expected a JSON object at the top level");

  // Gives a pointer into doc, valid while doc stays unchanged. Null means the field is absent; a
  // field holding JSON null is found and fails the type check instead.
  const auto field = [&](std::string_view name) -> const json* {
    const auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
  };

  const json* id = field(kGameIdField);
  const json* isTest = field(kIsTestField);
  const json* link = field(kLinkField);
  // Reports the first missing field in this order. Past this loop all three pointers can be
  // dereferenced.
  for (const auto& [name, value] : {std::pair{kGameIdField, id}, std::pair{kIsTestField, isTest},
                                    std::pair{kLinkField, link}}) {
    if (value == nullptr) return Error(fileName, FieldError(name, "is missing"));
  }

  if (!id->is_string()) {
    return Error(fileName, WrongType(kGameIdField, "text of seven digits", *id));
  }
  // No conversion is made: the number 1 or the text "true" is refused.
  if (!isTest->is_boolean()) {
    return Error(fileName, WrongType(kIsTestField, "true or false", *isTest));
  }
  if (!link->is_string()) {
    return Error(fileName, WrongType(kLinkField, "an https:// address as text", *link));
  }

  AdsConfig config;
  config.gameId = id->get<std::string>();
  config.isTest = isTest->get<bool>();
  config.privacyPolicyLink = link->get<std::string>();

  if (!IsSevenDigits(config.gameId)) {
    return Error(fileName,
                 FieldError(kGameIdField, "must be exactly seven digits, got " + Shown(*id)));
  }
  if (!IsHttpsAddress(config.privacyPolicyLink)) {
    return Error(fileName, FieldError(kLinkField, "must be an https:// address with a host, got " +
                                                      Shown(*link)));
  }
  // The empty error text goes with a filled config.
  return {std::move(config), {}};
}

AdsConfigResult LoadAdsConfig(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return Error(path, "is a folder, not the advertising settings file");
  }
  std::string text;
  std::string problem;
  switch (ReadRegularFile(path, std::numeric_limits<size_t>::max(), &text, &problem)) {
    case FileRead::kRead:
      return ParseAdsConfig(text, path);
    case FileRead::kAbsent:
      return Error(path, "cannot open the advertising settings file");
    case FileRead::kFailed:
      break;
  }
  return Error(path, "cannot read the advertising settings file: " + problem);
}

}  // namespace platform

#include "platform/json_text.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {
namespace {

using nlohmann::json;

// A number of the text that lies beyond the range of a double: the how-manieth number it
// is (in the order the parser meets them) and its sign.
struct Overflow {
  size_t number;
  bool negative;
};

// Whether the library would read `token` (the text of one number) as beyond the range of
// a double: it converts with strtod in the C library's locale, so this does too.
bool Overflows(std::string_view token) {
  std::string text(token);
  const char point = *std::localeconv()->decimal_point;
  for (char& c : text) {
    if (c == '.') c = point;
  }
  return std::isinf(std::strtod(text.c_str(), nullptr));
}

// Finds the numbers beyond the range of a double outside strings (and comments, when
// allowed) and writes `patched`: the text with each of them replaced by a 0 padded with
// spaces to its length, so positions in later messages stay those of the text. `patched`
// stays empty when there is none. In text that is not JSON the count may drift; the parse
// then fails anyway.
std::vector<Overflow> FindOverflows(std::string_view text, bool allowComments,
                                    std::string* patched) {
  std::vector<Overflow> found;
  auto inNumber = [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  };
  size_t number = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (allowComments && c == '/' && text.substr(i, 2) == "//") {
      i = text.find_first_of("\n\r", i);
    } else if (allowComments && c == '/' && text.substr(i, 2) == "/*") {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? end : end + 2;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i + 1;
      while (end < text.size() && inNumber(text[end])) ++end;
      if (Overflows(text.substr(i, end - i))) {
        if (patched->empty()) patched->assign(text);
        patched->replace(i, end - i, end - i, ' ');
        (*patched)[i] = '0';
        found.push_back({number, c == '-'});
      }
      ++number;
      i = end;
    } else {
      ++i;
    }
  }
  return found;
}

// Thrown by the depth-limited reader to stop a value that nests too deep; never leaves
// ParseJsonText.
struct TooDeep {};

// The library's own document builder with a bound on nesting, checked as each array or
// object opens. Its events shadow the builder's (the library dispatches on the static
// type), so the document is built in one pass at the builder's speed. (The library's
// parse callback would do the same check, but its builder rescans the enclosing object
// at the end of every nested one: quadratic in the number of keys.)
// It also reads the numbers listed in `overflows` (by count) as infinities.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  DepthLimitedBuilder(json& root, const std::vector<Overflow>& overflows)
      : json_sax_dom_parser(root, /*allow_exceptions=*/true), overflows_(overflows) {}
  bool number_integer(json::number_integer_t v) {
    return Overflowed() || json_sax_dom_parser::number_integer(v);
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return Overflowed() || json_sax_dom_parser::number_unsigned(v);
  }
  bool number_float(json::number_float_t v, const json::string_t& text) {
    return Overflowed() || json_sax_dom_parser::number_float(v, text);
  }
  bool start_object(std::size_t len) {
    Open();
    return json_sax_dom_parser::start_object(len);
  }
  bool start_array(std::size_t len) {
    Open();
    return json_sax_dom_parser::start_array(len);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  // `depth_` counts the arrays and objects already open around the one starting.
  void Open() {
    if (depth_ >= kMaxJsonDepth) throw TooDeep{};
    ++depth_;
  }
  // Counts the number being read; when it is the next overflow, adds its infinity instead.
  bool Overflowed() {
    const size_t number = numbers_++;
    if (next_ == overflows_.size() || overflows_[next_].number != number) return false;
    const double inf = std::numeric_limits<double>::infinity();
    json_sax_dom_parser::number_float(overflows_[next_++].negative ? -inf : inf, {});
    return true;
  }
  int depth_ = 0;
  const std::vector<Overflow>& overflows_;
  size_t numbers_ = 0;
  size_t next_ = 0;
};

// The library's message without its "[json.exception.parse_error.101] " tag. It quotes
// the text last read, which for an unterminated comment or string is the rest of the file.
std::string LibraryMessage(const json::exception& e) {
  std::string_view what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    if (const size_t cut = what.find("] "); cut != std::string_view::npos) what.remove_prefix(cut + 2);
  }
  return Excerpt(what, kJsonErrorChars);
}

// Appends to `out` until it holds more than `limit` characters; the caller cuts the rest.
void Render(const json& v, size_t limit, std::string& out) {
  if (out.size() > limit) return;
  if (v.is_array() || v.is_object()) {
    const bool array = v.is_array();
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
      if (!first) out += ", ";
      first = false;
      if (!array) {
        Render(json(it.key()), limit, out);
        out += ": ";
      }
      Render(it.value(), limit, out);
    }
    out += array ? ']' : '}';
    return;
  }
  if (v.is_string()) {
    // A long text is cut before it is escaped, so the work stays within the budget.
    const std::string& s = v.get_ref<const std::string&>();
    const json cut = s.size() > limit ? json(s.substr(0, limit + 1)) : v;
    out += cut.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
    return;
  }
  out += v.dump();
}

}  // namespace

JsonTextParse ParseJsonText(std::string_view text, bool allowComments, JsonOverflow overflow) {
  JsonTextParse result;
  std::string patched;
  std::vector<Overflow> overflows;
  if (overflow == JsonOverflow::kInfinity) {
    overflows = FindOverflows(text, allowComments, &patched);
    if (!overflows.empty()) text = patched;
  }
  try {
    json value;
    DepthLimitedBuilder builder(value, overflows);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                    /*strict=*/true, /*ignore_comments=*/allowComments);
    result.value = std::move(value);
    result.ok = true;
  } catch (const TooDeep&) {
    result.error = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels";
  } catch (const json::exception& e) {
    result.error = LibraryMessage(e);
  }
  if (!result.ok) result.value = nullptr;
  return result;
}

std::string JsonExcerpt(const json& value, size_t maxChars) {
  std::string out;
  Render(value, maxChars, out);
  return Excerpt(out, maxChars);
}

}  // namespace platform

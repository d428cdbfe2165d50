#include "platform/json_text.h"

namespace platform {
namespace {

using nlohmann::json;

// Thrown by the depth-limited reader to stop a value that nests too deep; never leaves
// ParseJsonText.
struct TooDeep {};

// The library's own document builder with a bound on nesting, checked as each array or
// object opens. Its events shadow the builder's (the library dispatches on the static
// type), so the document is built in one pass at the builder's speed. (The library's
// parse callback would do the same check, but its builder rescans the enclosing object
// at the end of every nested one: quadratic in the number of keys.)
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  explicit DepthLimitedBuilder(json& root) : json_sax_dom_parser(root, /*allow_exceptions=*/true) {}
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
  int depth_ = 0;
};

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string LibraryMessage(const json::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    if (const size_t cut = what.find("] "); cut != std::string::npos) what.erase(0, cut + 2);
  }
  return EscapeBytes(what);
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

JsonTextParse ParseJsonText(std::string_view text, bool allowComments) {
  JsonTextParse result;
  try {
    json value;
    DepthLimitedBuilder builder(value);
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
  if (out.size() > maxChars) {
    out.resize(maxChars > 3 ? maxChars - 3 : 0);
    out += "...";
  }
  return out;
}

}  // namespace platform

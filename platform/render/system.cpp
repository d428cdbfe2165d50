#include "platform/render/system.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/log.h"

namespace platform {

namespace {
bool g_browserEnabled = false;
bool g_quitRequested = false;

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters a URL may carry unencoded (RFC 3986 unreserved, reserved and '%').
bool IsUrlChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

// Walks the labels between dots; each must have 1 to 63 characters and no hyphen at either end.
// The loop runs while start <= size, so a trailing dot is caught: for "a." start becomes 2, equal
// to the size, and the empty last label is refused.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    if (dot == std::string_view::npos) dot = host.size();
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAlpha(c) && !IsDigit(c) && c != '-') return false;
    start = dot + 1;
  }
  return true;
}

// The five-digit limit keeps value at 99999 or less, so the int cannot overflow before the range
// test. An empty port, as in "host:", is refused.
bool IsPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

bool IsAllowedUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.size() > 2048) return false;
  for (size_t i = 0; i < url.size(); ++i) {
    if (!IsUrlChar(url[i])) return false;
    // A '%' needs two hex digits after it; the bound is tested first, so an address ending in "%4"
    // is refused without reading past the end.
    if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return false;
  }
  for (size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kScheme[i]) return false;
  }
  const std::string_view rest = url.substr(kScheme.size());
  // With no '/', '?' or '#', find_first_of gives npos and substr keeps the whole rest as the
  // authority.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // A user name before the host ("https://bank.example@evil.example") only misleads.
  if (authority.find('@') != std::string_view::npos) return false;
  const size_t colon = authority.find(':');
  if (colon == std::string_view::npos) return IsHostName(authority);
  return IsHostName(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

bool OpenUrl(std::string_view url) {
  if (!IsAllowedUrl(url)) {
    Log::Error("refusing to open '" + Excerpt(url) + "': only https addresses are allowed");
    return false;
  }
  const std::string address(url);
  if (!g_browserEnabled) {
    Log::Info("open url: " + Excerpt(address));
    return true;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Error("cannot open '" + Excerpt(address) + "': " + Excerpt(SDL_GetError()));
    return false;
  }
  return true;
}

void SetBrowserEnabled(bool enabled) {
  g_browserEnabled = enabled;
}

void RequestQuit() {
  g_quitRequested = true;
}
bool QuitRequested() {
  return g_quitRequested;
}
void ClearQuitRequest() {
  g_quitRequested = false;
}

namespace {
bool g_quitSupported = true;
}
void SetQuitSupported(bool supported) {
  g_quitSupported = supported;
}
bool QuitSupported() {
  return g_quitSupported;
}

}  // namespace platform

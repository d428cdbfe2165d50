#include "platform/render/screen.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
int g_windowW = Screen::kDefaultWidth;
int g_windowH = Screen::kDefaultHeight;
ViewRect g_view{0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight};
Screen::EdgeInsets g_safe{};
}  // namespace

ViewRect FitPlayArea(int windowW, int windowH) {
  if (windowW <= 0 || windowH <= 0) return {};
  // Integer comparisons decide the case, so windows of exactly a limiting shape fill.
  const long long w = windowW, h = windowH;
  int vw = windowW, vh = windowH;
  // A 1920 x 1080 window compares 7680 with 3240, so the view becomes 810 wide and starts at x =
  // 555.
  if (w * kWidestPlayH > h * kWidestPlayW) {
    vw = static_cast<int>(std::lround(static_cast<double>(windowH) * kWidestPlayW / kWidestPlayH));
  } else if (w * kTallestPlayH < h * kTallestPlayW) {
    vh = static_cast<int>(std::lround(static_cast<double>(windowW) * kTallestPlayH / kTallestPlayW));
  }
  vw = std::max(1, std::min(vw, windowW));
  vh = std::max(1, std::min(vh, windowH));
  return {(windowW - vw) / 2, (windowH - vh) / 2, vw, vh};
}

namespace Screen {

void SetSafeInsets(EdgeInsets windowPixels) {
  auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  g_safe = {clean(windowPixels.top), clean(windowPixels.right), clean(windowPixels.bottom),
            clean(windowPixels.left)};
}

EdgeInsets SafeInsets() {
  return g_safe;
}

EdgeInsets ViewSafeInsets() {
  const float rightBar = static_cast<float>(g_windowW - g_view.x - g_view.w);
  const float bottomBar = static_cast<float>(g_windowH - g_view.y - g_view.h);
  return {std::max(0.0f, g_safe.top - static_cast<float>(g_view.y)),
          std::max(0.0f, g_safe.right - rightBar),
          std::max(0.0f, g_safe.bottom - bottomBar),
          std::max(0.0f, g_safe.left - static_cast<float>(g_view.x))};
}

void SetWindowSize(int windowW, int windowH) {
  // A negative size becomes 0, for which FitPlayArea answers with an empty view.
  g_windowW = std::max(0, windowW);
  g_windowH = std::max(0, windowH);
  g_view = FitPlayArea(g_windowW, g_windowH);
}

int WindowWidth() {
  return g_windowW;
}
int WindowHeight() {
  return g_windowH;
}
ViewRect View() {
  return g_view;
}
int Width() {
  return g_view.w;
}
int Height() {
  return g_view.h;
}

Vec2 WindowToView(Vec2 p) {
  return {p.x - static_cast<float>(g_view.x), p.y - static_cast<float>(g_view.y)};
}
Vec2 ViewToWindow(Vec2 p) {
  return {p.x + static_cast<float>(g_view.x), p.y + static_cast<float>(g_view.y)};
}
Vec2 ViewToScreenPoint(Vec2 p) {
  // The flip is its own inverse: in a view 960 high, y 100 becomes 860 and back.
  return {p.x, static_cast<float>(g_view.h) - p.y};
}
Vec2 ScreenPointToView(Vec2 p) {
  return {p.x, static_cast<float>(g_view.h) - p.y};
}

}  // namespace Screen
}  // namespace platform

#include "platform/render/screen.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
int g_windowW = Screen::kDefaultWidth;
int g_windowH = Screen::kDefaultHeight;
ViewRect g_view{0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight};
}  // namespace

ViewRect FitPortraitView(int windowW, int windowH) {
  if (windowW <= 0 || windowH <= 0) return {};
  // Integer comparison decides which side limits, so exact 9:16 windows fill completely.
  int w = windowW, h = windowH;
  if (static_cast<long long>(windowW) * 16 > static_cast<long long>(windowH) * 9) {
    w = static_cast<int>(std::lround(windowH * 9.0 / 16.0));
  } else {
    h = static_cast<int>(std::lround(windowW * 16.0 / 9.0));
  }
  w = std::max(1, std::min(w, windowW));
  h = std::max(1, std::min(h, windowH));
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

namespace Screen {

void SetWindowSize(int windowW, int windowH) {
  g_windowW = std::max(0, windowW);
  g_windowH = std::max(0, windowH);
  g_view = FitPortraitView(g_windowW, g_windowH);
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
  return {p.x, static_cast<float>(g_view.h) - p.y};
}
Vec2 ScreenPointToView(Vec2 p) {
  return {p.x, static_cast<float>(g_view.h) - p.y};
}

}  // namespace Screen
}  // namespace platform

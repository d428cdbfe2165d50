#pragma once
// The screen the game sees: the portrait play area inside the window.
//
// A phone game fills a portrait screen, whatever its shape: from a tablet (3:4) to the
// tallest phones (9:21), the play area is the whole window. A window of another shape
// gets the largest centred rectangle of the nearest of these two shapes: a landscape
// desktop window a 3:4 portrait area with bars at its sides, a window taller than 9:21
// bars above and below. Everything the game calls "the screen" (its size in pixels,
// screen points, the side edges) is this play area ("the view"), never the window; the
// camera decides how much of the world it shows (camera.h).
//
// Units: pixels of the drawable (on a HiDPI display a 540 x 960 point window may be
// 1080 x 1920 pixels). Three coordinate systems are in use:
//   window pixels  origin top-left of the window, y down (the pointer in Input)
//   view pixels    origin top-left of the view, y down (Renderer2D, the UI)
//   screen points  origin bottom-left of the view, y up (Camera::ScreenToWorld)
//
// The state is process-wide: the Display sets it when it opens and at every resize;
// tests set it directly. Before anything sets it, the window is 540 x 960.

#include "platform/math.h"

namespace platform {

// A rectangle in window pixels.
struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// The shapes (width : height) between which the play area fills the window.
inline constexpr int kWidestPlayW = 3, kWidestPlayH = 4;      // a tablet
inline constexpr int kTallestPlayW = 9, kTallestPlayH = 21;   // the tallest phones

// The play area in a window of `windowW` x `windowH` pixels: the whole window when its
// shape lies between the widest and the tallest shape, else the largest centred
// rectangle of the nearer one. Sizes are rounded to whole pixels; a window without area
// gives an empty view.
ViewRect FitPlayArea(int windowW, int windowH);

namespace Screen {
inline constexpr int kDefaultWidth = 540;
inline constexpr int kDefaultHeight = 960;

// Sets the window's drawable size in pixels; the view follows.
void SetWindowSize(int windowW, int windowH);
int WindowWidth();
int WindowHeight();
// The view inside the window.
ViewRect View();
// The view's size: the game's "screen width / height in pixels".
int Width();
int Height();

Vec2 WindowToView(Vec2 windowPixels);

// What a phone's notch and rounded corners cover, as insets from the window's edges in
// window pixels (a browser's safe-area insets; none elsewhere). The view's own insets
// are the parts of these that reach into the view (0 where bars lie between).
struct EdgeInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const EdgeInsets&) const = default;
};
void SetSafeInsets(EdgeInsets windowPixels);
EdgeInsets SafeInsets();
EdgeInsets ViewSafeInsets();
Vec2 ViewToWindow(Vec2 viewPixels);
// View pixels <-> screen points (the y axis flips about the view's height).
Vec2 ViewToScreenPoint(Vec2 viewPixels);
Vec2 ScreenPointToView(Vec2 screenPoint);
}  // namespace Screen

}  // namespace platform

#pragma once
// Helpers: the world x of the screen's side edges, for everything placed or moved at
// the sides of the view.

struct Helpers {
  // The world x of the right screen edge, or of the left one (its mirror image about
  // x = 0) when `leftSide` is true; through the main camera, afresh at every call.
  static float GetScreenBorderX(bool leftSide);
};

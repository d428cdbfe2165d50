#pragma once
// The camera: an orthographic view of the world's x-y plane.
//
// The camera looks along +z at its object's world position; its rotation is not used
// (a 2D game never turns its camera).
//
// How much of the world it shows: the game is designed for a 9:16 portrait view, and
// `orthographicSize` is half the height of that reference view (the default shows 10
// units from bottom to top and 5.625 across). Every screen sees the whole reference
// view and more along its longer side: a taller screen (a 20:9 phone) sees more height,
// a wider one (a tablet) more width, so the world's width follows the aspect on screens
// wider than 9:16 and its height on taller ones. `verticalAnchor` says where the
// reference view sits in a taller view: 0 at its bottom (the extra height lies above;
// the game keeps its death line and its character's distance to it this way), 0.5 in
// its middle, 1 at its top. The reference view is always centred across.
//
// The main camera is the first Camera, in the order in which they were enabled, that is
// active and enabled and belongs to the current engine. It may be absent (null).
//
// Screen points are view pixels with the origin at the view's bottom-left corner, y up
// (see screen.h); the depth of a point is ignored.
//
// Drawing sees the world through the camera's drawn position (drawn_pose.h): following
// a body that moves on fixed steps, the camera is drawn between its last two steps as
// the body is, so neither jumps against the other. Game logic (the screen edges, the
// conversions below) always uses the camera's own position.

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"
#include "platform/render/drawn_pose.h"

namespace platform {

class Engine;

class Camera : public Component {
 public:
  float orthographicSize = 5.0f;
  float verticalAnchor = 0.5f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  static void DeclareFields(FieldList<Camera>& f);

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // The main camera of the current engine, or null.
  static Camera* Main();
  // The main camera of `engine`, or null.
  static Camera* MainOf(const Engine& engine);

  // Screen point (pixels, origin bottom-left) to the world plane z = 0.
  Vec3 ScreenToWorld(Vec3 screenPoint) const;
  // World point to a screen point; z of the result is 0.
  Vec3 WorldToScreen(Vec3 worldPoint) const;
  // View pixels per world unit, and the world rectangle the view shows: its half
  // extents and its centre (the object's position, moved up or down by the anchor when
  // the view is taller than the reference).
  float PixelsPerUnit() const;
  float HalfWidth() const;
  float HalfHeight() const;
  Vec2 Center() const;
  // The world y of the view's bottom and top edges.
  float ViewBottom() const { return Center().y - HalfHeight(); }
  float ViewTop() const { return Center().y + HalfHeight(); }

  // For drawing only: the centre of the view as the current frame draws it, and a world
  // point (a drawn position) to a screen point through it.
  Vec2 DrawnCenter() const;
  Vec3 DrawnWorldToScreen(Vec3 worldPoint) const;
  // A displacement of the drawn view only (a screen shake), in world units: added to
  // DrawnCenter, never to the camera's own position, so the game's view, its edges and
  // everything it decides stay where they are. Whoever sets it sets it back to zero.
  void SetDrawnOffset(Vec2 offset) { drawnOffset_ = offset; }
  Vec2 DrawnOffset() const { return drawnOffset_; }

  // The view's size in pixels (the game's screen size).
  static int ScreenWidth();
  static int ScreenHeight();

 private:
  mutable DrawnTrack track_;  // drawing state only
  Vec2 drawnOffset_{};
};

// The world x of the right screen edge, or of the left one when `leftSide` is true.
// The right edge is the screen point (width, height) taken to the world through the main
// camera; the left edge is its mirror image about x = 0. Computed afresh at every call.
// Without a main camera it logs an error line and returns 0.
float ScreenBorderX(bool leftSide);

}  // namespace platform

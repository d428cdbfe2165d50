#pragma once
// Drawn poses: where a frame shows what the game moves on fixed steps.
//
// The game moves its bodies on fixed steps (50 a second) while frames come at the
// display's rate (60, 90 or 120 a second), so a pose read at the end of each frame
// stands still in some frames and jumps in others. A DrawnTrack turns the value read at
// each drawn frame (an object's world position, a tiled texture's offset) into the value
// to draw: between its values at the last two fixed steps, by the fraction of a step
// that game time has gone past the last one. Such a value is drawn exactly one fixed
// step behind the game (20 ms), the same lag in every frame, so it moves evenly.
//
// What moves on steps is seen from when a value changes, not declared:
// - changed only in frames that ran fixed steps (bodies, and what follows them in the
//   late update: the camera, its children, the parallax offsets it drives): drawn
//   between its value at the end of the frame before the last steps and its value now;
// - changed in a frame that ran no fixed step (an update or a routine moves it every
//   frame: lifts, flying coins, moving platforms): drawn where it is, until it rests
//   through such a frame (when it starts so, the step it was drawn behind is made up
//   over a few frames, halving each frame, rather than in one jump);
// - seen for the first time, not drawn in the frame before, marked teleported
//   (SceneObject::MarkTeleported), or moved farther than kTeleportDistance between two
//   frames: drawn where it is, with no motion from where it was (a wrap-around, a new
//   scene, a respawn is never smeared across the screen).
// An object's position is followed as the sum of the local positions up its chain of
// parents (TrackedPosition), and the drawn world position is the world position moved by
// the difference the track makes: a turn or a scale (a spin drawn every frame) changes
// nothing that is followed, so a body that moves on steps and turns every frame is still
// drawn between its steps.
// Game logic never sees a drawn value: positions, the camera and physics keep theirs.
// Drawing the same frame twice (a screenshot) shows the same; a value changed in
// between is drawn where it is.

#include <cstdint>

#include "platform/math.h"
#include "platform/time.h"

namespace platform {

class SceneObject;

struct DrawnPose {
  Vec2 position;       // world units
  Vec2 textureOffset;  // in tiles; zero for what has no texture offset
  bool operator==(const DrawnPose&) const = default;
};

// The sum of the local positions (x, y) of `object` and its ancestors.
Vec2 TrackedPosition(const SceneObject& object);

class DrawnTrack {
 public:
  // A move longer than this (world units) between two frames is a jump, drawn at once.
  static constexpr float kTeleportDistance = 2.0f;

  // The pose to draw in the current frame of `time` for the pose `now` read at its end;
  // `teleportStamp` is the object's SceneObject::TeleportStamp().
  DrawnPose Update(const Time& time, const DrawnPose& now, uint32_t teleportStamp);
  // What the last Update returned (the pose last drawn).
  const DrawnPose& Drawn() const { return drawn_; }
  // True while the value is drawn where it is because it moves in frames without steps.
  bool MovesEveryFrame() const { return everyFrame_; }

 private:
  void Reset(const Time& time, const DrawnPose& now, uint32_t teleportStamp);

  bool seen_ = false;
  uint64_t frame_ = 0;       // the frame of the last Update
  uint64_t steps_ = 0;       // fixed steps run by the end of that frame
  uint32_t stamp_ = 0;
  uint32_t span_ = 1;        // fixed steps between from_ and to_
  bool everyFrame_ = false;
  DrawnPose last_;           // the value at the end of the last updated frame
  DrawnPose from_, to_;      // the values around the last frame that ran steps
  DrawnPose catchUp_;        // still to make up, moving every frame
  DrawnPose drawn_;
};

}  // namespace platform

#pragma once
// Rotation: spins an object about its own vertical axis, one degree per frame whatever
// the frame rate, on top of the rotation it had when it started.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"

class Rotation : public platform::Component {
 public:
  // Degrees of spin so far; a designer may set the starting angle.
  float angle = 0.0f;
  // The object's own rotation when it started (Euler degrees).
  platform::Vec3 startQ{0, 0, 0};

  static void DeclareFields(platform::FieldList<Rotation>& f) { f.Add("angle", &Rotation::angle); }
  void Start() override;
  void Update() override;
};

// The Euler angles (degrees, applied z, then x, then y) of the rotation `euler` followed
// by a turn of `degrees` about the rotated object's own y axis.
platform::Vec3 SpinAboutOwnY(platform::Vec3 euler, float degrees);

#include "obstacles/rotation.h"

#include <cmath>

using platform::Affine;
using platform::Vec3;

void Rotation::Start() {
  startQ = Object().LocalEuler();
}

void Rotation::Update() {
  angle += 1.0f;
  Object().SetLocalEuler(SpinAboutOwnY(startQ, angle));
}

Vec3 SpinAboutOwnY(Vec3 euler, float degrees) {
  // Without a tilt the turn simply adds to the y angle; the general case composes the
  // two rotations and reads the Euler angles back.
  if (euler.x == 0 && euler.z == 0) return {0, std::fmod(euler.y + degrees, 360.0f), 0};
  const Affine m = Affine::FromTRS({}, euler, {1, 1, 1}) *
                   Affine::FromTRS({}, {0, std::fmod(degrees, 360.0f), 0}, {1, 1, 1});
  // m = Ry(Y) Rx(X) Rz(Z): row 1, column 2 is -sin X.
  const float m12 = m.c2.y;
  const float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
  float y = 0, z = 0;
  if (std::abs(m12) < 0.9999f) {
    y = std::atan2(m.c2.x, m.c2.z);
    z = std::atan2(m.c0.y, m.c1.y);
  } else {
    // Looking straight along x: y and z turn about the same axis; put it all in y.
    y = std::atan2(-m.c0.z, m.c0.x);
  }
  return {x * platform::kRadToDeg, y * platform::kRadToDeg, z * platform::kRadToDeg};
}

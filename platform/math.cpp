#include "platform/math.h"

#include <bit>
#include <cstdint>

namespace platform {

namespace {
// The cosine and sine of an angle in degrees. Most objects are not turned about most axes:
// an angle of exactly +0 gives cos 1 and sin +0 without the library call, the very values
// the call returns.
void CosSin(float degrees, float& c, float& s) {
  if (std::bit_cast<uint32_t>(degrees) == 0) {
    c = 1.0f;
    s = 0.0f;
    return;
  }
  c = std::cos(degrees * kDegToRad);
  s = std::sin(degrees * kDegToRad);
}
}  // namespace

Affine Affine::FromTRS(Vec3 p, Vec3 e, Vec3 s) {
  float cx, sx, cy, sy, cz, sz;
  CosSin(e.x, cx, sx);
  CosSin(e.y, cy, sy);
  CosSin(e.z, cz, sz);
  // R = Ry * Rx * Rz, written out column by column.
  Affine a;
  a.c0 = Vec3{cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz} * s.x;
  a.c1 = Vec3{-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz} * s.y;
  a.c2 = Vec3{sy * cx, -sx, cy * cx} * s.z;
  a.t = p;
  return a;
}

Affine Affine::operator*(const Affine& o) const {
  Affine r;
  r.c0 = ApplyVector(o.c0);
  r.c1 = ApplyVector(o.c1);
  r.c2 = ApplyVector(o.c2);
  r.t = Apply(o.t);
  return r;
}

Affine Affine::Inverse() const {
  // Rows of the inverse are cross products of the columns divided by the determinant.
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
  const float det = dot(c0, r0);
  Affine inv;
  if (std::fabs(det) < 1e-12f) {
    inv.t = Vec3{-t.x, -t.y, -t.z};
    return inv;
  }
  const float k = 1.0f / det;
  // Transpose of the rows gives the columns of the inverse.
  inv.c0 = Vec3{r0.x, r1.x, r2.x} * k;
  inv.c1 = Vec3{r0.y, r1.y, r2.y} * k;
  inv.c2 = Vec3{r0.z, r1.z, r2.z} * k;
  const Vec3 nt = inv.ApplyVector(t);
  inv.t = Vec3{-nt.x, -nt.y, -nt.z};
  return inv;
}

}  // namespace platform

#pragma once
// Small value types shared by the whole engine: 2- and 3-vectors, colours, and the
// affine transform that scene objects compose. World units: the camera shows 10 units
// of height; angles in the public API are degrees.

#include <algorithm>
#include <cmath>

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

// Linear RGBA, each channel 0..1. White is the neutral tint.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Affine 3D transform as a 3x3 linear part (column-major columns c0, c1, c2) plus a
// translation. Scene objects use only what a 2D game with an orthographic camera
// needs: composing, applying to points, and inverting.
struct Affine {
  Vec3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
  Vec3 t{0, 0, 0};

  // Translation, then rotation (Euler degrees applied z first, then x, then y), then
  // scale: the order in which an editor-style transform is read.
  static Affine FromTRS(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
  Vec3 Apply(Vec3 p) const {
    return {c0.x * p.x + c1.x * p.y + c2.x * p.z + t.x, c0.y * p.x + c1.y * p.y + c2.y * p.z + t.y,
            c0.z * p.x + c1.z * p.y + c2.z * p.z + t.z};
  }
  Vec3 ApplyVector(Vec3 v) const {
    return {c0.x * v.x + c1.x * v.y + c2.x * v.z, c0.y * v.x + c1.y * v.y + c2.y * v.z,
            c0.z * v.x + c1.z * v.y + c2.z * v.z};
  }
  Affine operator*(const Affine& o) const;
  // Inverse of a non-degenerate transform; a degenerate one (a zero scale) yields the
  // identity's linear part so that callers never divide by zero.
  Affine Inverse() const;
};

}  // namespace platform

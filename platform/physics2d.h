#pragma once
// 2D physics through Box2D: bodies, box colliders, a collision matrix by layer and
// trigger contacts.
//
// Contract:
// - One world unit is one Box2D metre; gravity (0, -9.81) unless set otherwise.
// - Poses flow both ways: before each step, every body whose object was moved by code
//   (or whose collider's object moved relative to it) is pushed into Box2D; after the
//   step, dynamic and kinematic bodies write their pose back to their objects.
// - A collider belongs to the Body2D on its object or on the nearest ancestor; without
//   one it gets a static body of its own that follows its object.
// - Solid colliders collide through Box2D. Trigger contacts are found by the engine
//   itself after each step for every pair with at least one trigger, whatever the body
//   types (Box2D alone would miss kinematic or static triggers against static
//   colliders), and only for pairs of layers the matrix lets collide and of different
//   bodies.
// - For a pair that begins to overlap: OnTriggerEnter, then OnTriggerStay in the same
//   step; every later step while it overlaps: OnTriggerStay; when it stops overlapping,
//   or either collider is disabled, deactivated or no longer a trigger pair:
//   OnTriggerExit. Each call goes to the components of the collider's object and, when
//   different, of its body's object, with the other collider as argument, and is made
//   only while both colliders exist and the receiving object is active.
// - Contacts are reported in a stable order, so runs are deterministic.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/math.h"

class b2Body;
class b2Fixture;
class b2World;

namespace platform {

class BoxCollider2D;
class Body2D;

enum class BodyType { Dynamic, Kinematic, Static };
bool ParseEnum(std::string_view name, BodyType& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(BodyType) {
  return 3;
}

enum class ForceMode { Force, Impulse };

struct Bounds2D {
  Vec2 min, max;
  Vec2 Center() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class Physics2D {
 public:
  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  Vec2 Gravity() const;
  void SetGravity(Vec2 g);

  // Collision matrix: whether objects on layers a and b (0..31) interact, solid or
  // trigger. All pairs interact by default. Symmetric.
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // One step of `dt` seconds: push poses, Box2D step, read poses back, find triggers.
  // The engine calls it inside each fixed step.
  void Step(float dt);

  // Colliders whose box contains the point (triggers included).
  std::vector<BoxCollider2D*> OverlapPoint(Vec2 p) const;

  // Number of overlapping trigger pairs after the last step (diagnostics, tests).
  size_t TriggerPairCount() const;

 private:
  friend class Body2D;
  friend class BoxCollider2D;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Body2D final : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1.0f;
  // Turning by contacts is off unless asked: the game's bodies stay upright.
  bool fixedRotation = true;
  float linearDamping = 0.0f;
  float mass = 1.0f;

  static void DeclareFields(FieldList<Body2D>& f);

  BodyType Type() const { return bodyType; }
  void SetType(BodyType type);
  float GravityScale() const { return gravityScale; }
  void SetGravityScale(float scale);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // Force in newtons (continuous, for this step) or an impulse (instant change of
  // momentum); the body's mass is `mass`.
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  friend class BoxCollider2D;
  friend struct Physics2DAccess;
  b2Body* body_ = nullptr;
  Vec2 pendingVelocity_{};
  float pendingAngular_ = 0;
  uint64_t syncedVersion_ = 0;  // object transform version last written to Box2D
};

// The fields are read when the collider is enabled; afterwards they change through the
// setters (SetSize, SetOffset, SetTrigger), which the physics hears of.
class BoxCollider2D final : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  bool isTrigger = false;
  float friction = 0.4f;
  // Restitution: 0 no bounce, 1 keeps all speed.
  float bounciness = 0.0f;
  float density = 1.0f;

  static void DeclareFields(FieldList<BoxCollider2D>& f);

  bool IsTrigger() const { return isTrigger; }
  // Takes effect at the next step: a pair that stops being a trigger pair exits.
  void SetTrigger(bool trigger);
  void SetSize(Vec2 s);
  void SetOffset(Vec2 o);
  // The box in world coordinates (axis-aligned bounds of the turned box).
  Bounds2D WorldBounds() const;
  // The body this collider moves with (its own object's, an ancestor's), or null.
  Body2D* AttachedBody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  friend class Body2D;
  friend struct Physics2DAccess;
  b2Fixture* fixture_ = nullptr;
  b2Body* fixtureBody_ = nullptr;  // the body fixture_ was made on
  b2Body* ownBody_ = nullptr;      // the static body of a collider without Body2D
  Body2D* attachedTo_ = nullptr;   // valid while fixture_ belongs to its body
  Vec2 localVerts_[4]{};           // the box in its body's frame, as built
  uint64_t syncedVersion_ = 0;
  uint64_t bodyVersion_ = 0;
  uint64_t poseVersion_ = 0;  // object transform version the own body was last matched to
  bool poseMatched_ = false;  // and whether it then stood at the object's pose
  Body2D* owner_ = nullptr;   // cached result of the ancestor walk, see OwnerOf
  uint64_t ownerStructure_ = 0;
  uint64_t ownerHierarchy_ = 0;
  bool dirty_ = true;
  uint32_t order_ = 0;  // registration order, for stable contact order
  // The trigger search's record of this collider (see FindTriggers): its box's place,
  // and the search for which it is listed as changed.
  uint32_t fixtureBuilds_ = 0;
  uint32_t slot_ = 0;
  uint64_t touchedFor_ = 0;
};

}  // namespace platform

/*
 * Keeps the scene tree's bookkeeping: who hangs below whom, which objects count as active and
 * where they stand in the world. The setters write local state, then push the consequences down
 * through the children: the activity flag by UpdateActiveInHierarchy, a dirty mark by
 * MarkTransformDirty. World values go the other way and are worked out on demand, as WorldMatrix
 * climbs to the nearest ancestor whose cache is still valid. The setters here tell the engine
 * about a change only while inScene_ is set; before that they just record it.
 */
#include "platform/scene_object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
  // Untag runs while tag_ still holds the old tag, and Tag once it holds the new one.
  if (inScene_) engine_->Untag(this);
  tag_ = std::move(tag);
  if (inScene_) engine_->Tag(this);
}

void SceneObject::SetLayer(int layer) {
  // Clamping comes before the comparison, so 40 on an object already at layer 31 leaves the epoch
  // alone.
  const int clamped = std::clamp(layer, 0, 31);
  if (clamped == layer_) return;
  layer_ = clamped;
  ++layerEpoch_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!inScene_ || destroyed_) return;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Propagates the hierarchy flag and calls the hooks in tree order: enabling runs
// parents first, disabling too (a parent's OnDisable sees its children still active,
// as they were).
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroyed_;
  const bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) engine_->SetObjectActivity(this, now);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

void SceneObject::SetSurviveLoads(bool survive) {
  Root()->surviveLoads_ = survive;
}
bool SceneObject::SurvivesLoads() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->surviveLoads_;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  // A parent at or below this object would close a loop, and the walks up parent_ would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  // The world values are copied before relinking, while the cached matrix still reflects the old
  // parent.
  const Affine world = WorldMatrix();
  const float worldAngle = WorldAngleZ();
  const Vec2 worldScale = LossyScale();
  SceneObject* old = parent_;
  ++hierarchyEpoch_;
  if (old) old->children_.erase(std::find(old->children_.begin(), old->children_.end(), this));
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  if (keepWorld) {
    const Affine parentInv = parent ? parent->WorldMatrix().Inverse() : Affine{};
    localPosition_ = parentInv.Apply(world.t);
    const float parentAngle = parent ? parent->WorldAngleZ() : 0.0f;
    // A world angle of 90 under a parent at 30 gives a local 60. Only the z angle is refitted; x
    // and y keep their local values.
    localEuler_.z = worldAngle - parentAngle;
    const Vec2 ps = parent ? parent->LossyScale() : Vec2{1, 1};
    // World scale 2 under a parent scale of 4 becomes 0.5. LossyScale has no sign, so copysign
    // keeps the local mirroring; a parent scale near zero would blow up the division, so the local
    // scale then stays.
    if (ps.x > 1e-6f) localScale_.x = std::copysign(worldScale.x / ps.x, localScale_.x);
    if (ps.y > 1e-6f) localScale_.y = std::copysign(worldScale.y / ps.y, localScale_.y);
  }
  MarkTransformDirty();
  if (inScene_) {
    engine_->RootsChanged(this, old);
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // The first live child of that name is taken for good: with two children called "Body",
    // "Body/JumpArea" is looked up only in the first. An empty path yields this object itself.
    for (const SceneObject* c : cur->children_) {
      if (!c->destroyed_ && c->name_ == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkTransformDirty();
}
void SceneObject::SetLocalEuler(Vec3 e) {
  localEuler_ = e;
  MarkTransformDirty();
}
void SceneObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkTransformDirty();
}

void SceneObject::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
  MarkTransformDirty();
}

float SceneObject::WorldAngleZ() const {
  const Affine& m = WorldMatrix();
  // The x axis as the camera sees it; a mirrored x (negative scale or a half spin)
  // points left, so take the y axis when x has collapsed.
  if (std::fabs(m.c0.x) + std::fabs(m.c0.y) > 1e-6f) {
    // A negative determinant means the plane is mirrored. With x scale -1 and no turn, c0 is (-1,
    // 0) and c1 is (0, 1), so the sign flips c0 to (1, 0) and the angle is 0, not 180.
    const float sign = (m.c0.x * m.c1.y - m.c0.y * m.c1.x) < 0 ? -1.0f : 1.0f;
    return std::atan2(sign * m.c0.y, sign * m.c0.x) * kRadToDeg;
  }
  return std::atan2(-m.c1.x, m.c1.y) * kRadToDeg;
}

Vec2 SceneObject::LossyScale() const {
  const Affine& m = WorldMatrix();
  return {std::sqrt(m.c0.x * m.c0.x + m.c0.y * m.c0.y + m.c0.z * m.c0.z),
          std::sqrt(m.c1.x * m.c1.x + m.c1.y * m.c1.y + m.c1.z * m.c1.z)};
}

const Affine& SceneObject::WorldMatrix() const {
  if (worldDirty_) {
    const Affine local = Affine::FromTRS(localPosition_, localEuler_, localScale_);
    // Recursion refreshes dirty ancestors first, so the product never uses a stale parent matrix.
    world_ = parent_ ? parent_->WorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

uint32_t SceneObject::TeleportStamp() const {
  uint32_t stamp = 0;
  for (const SceneObject* o = this; o; o = o->parent_) stamp += o->teleports_;
  return stamp;
}

void SceneObject::MarkTransformDirty() {
  // Children are marked even when this object is already dirty: a version bump must
  // reach every cache below.
  worldDirty_ = true;
  ++worldVersion_;
  for (SceneObject* c : children_) c->MarkTransformDirty();
}

Component* SceneObject::AddComponentPtr(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  for (int kind = 0; kind < 3; ++kind)
    if (raw->HandlesTrigger(kind)) triggerHooks_ |= static_cast<uint8_t>(1u << kind);
  components_.push_back(std::move(c));
  // GetComponent remembers misses too, so the answers must be dropped before the engine can run
  // hooks that look for the new component.
  ComponentsChanged();
  if (inScene_) engine_->OnComponentAdded(raw);
  return raw;
}

}  // namespace platform

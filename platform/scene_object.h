#pragma once
// Scene objects: the entities of a scene. An object has a name, a tag, a layer, an
// active flag, a parent and children, a transform and components.
//
// Ownership: the Engine owns every object of the scene outright (created through
// Engine::CreateObject, Engine::Instantiate or a loaded scene); an object owns its
// components. Refer to objects across frames through Handle<SceneObject>.
//
// Transform: local position, Euler rotation in degrees (z turns in the 2D plane, y
// spins about the vertical axis, so y = 180 shows the mirror image) and scale (a
// negative x mirrors), relative to the parent. World values compose the chain.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace platform {

class Component;
class Engine;

class SceneObject final : public Tracked {
 public:
  ~SceneObject() override;

  Engine& GetEngine() const { return *engine_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // 0..31; the physics collision matrix works by layer.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  // --- activity ---
  bool ActiveSelf() const { return activeSelf_; }
  // Own flag and every ancestor's. Inactive objects neither tick nor receive contacts.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Calls OnEnable / OnDisable of the components whose activity changes; deactivating
  // ends their routines.
  void SetActive(bool active);
  // False once Destroy was called for this object or an ancestor (then handles are null).
  bool IsDestroyed() const { return destroyed_; }

  // Marks a root object to survive scene loads (an object below a root marks its root).
  void SetSurviveLoads(bool survive);
  bool SurvivesLoads() const;

  // --- hierarchy ---
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* Root();
  // Re-parents; with keepWorld the world position, rotation and scale stay as they are
  // (within what a non-uniform parent scale allows). A null parent makes it a root.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  // Direct or deeper child by a path of names separated by '/', e.g. "Body/JumpArea".
  SceneObject* FindChild(std::string_view path) const;
  // Path of names from the root, e.g. "Player/Shape"; for messages.
  std::string Path() const;
  bool IsDescendantOf(const SceneObject* ancestor) const;

  // --- transform ---
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 LocalEuler() const { return localEuler_; }
  void SetLocalEuler(Vec3 degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const { return WorldMatrix().t; }
  void SetPosition(Vec3 world);
  void Translate(Vec3 delta) { SetPosition(Position() + delta); }
  // The object's turn in the 2D plane as seen by the camera, in degrees.
  float WorldAngleZ() const;
  // The absolute world scale along x and y (sizes of colliders and sprites).
  Vec2 LossyScale() const;
  const Affine& WorldMatrix() const;
  // Bumped at every change of this object's or an ancestor's transform, so caches
  // (physics poses, rasterised sprites) can tell when to refresh.
  uint64_t TransformVersion() const { return worldVersion_; }
  // Grows whenever any object in the process changes its parent: caches of what lies
  // above an object (the body a collider hangs on) compare it instead of walking up.
  static uint64_t HierarchyEpoch() { return hierarchyEpoch_; }
  // Grows whenever any object in the process changes its layer (the physics' trigger
  // search looks at every layer again then).
  static uint64_t LayerEpoch() { return layerEpoch_; }
  // A jump, not a motion (a wrap-around from one screen edge to the other): the next
  // frame draws the object and its children where they are, instead of showing them on
  // their way from where the last frame drew them. Drawing only; see render/drawn_pose.h.
  void MarkTeleported() { ++teleports_; }
  // Grows at every mark of this object or an ancestor.
  uint32_t TeleportStamp() const;

  // --- components ---
  // Adds a component; the engine calls its hooks from now on (created and enabled at
  // once when the object is active in the scene).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  // The first live component that is a T. Answers are remembered per type until a
  // component is added to this object or one of its components is destroyed.
  template <class T>
  T* GetComponent() const;
  // On this object or the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent() const;
  // On this object or the first descendant (depth first) that has one.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Whether a component ever added to it overrides the trigger hook of `kind` (see
  // Component::HandlesTrigger); false means no component here would take that call.
  bool HasTriggerHook(int kind) const { return (triggerHooks_ >> kind) & 1u; }

 private:
  friend class Engine;
  friend class SceneInternals;
  SceneObject(Engine& engine, std::string name);
  Component* AddComponentPtr(std::unique_ptr<Component> c);
  // Forgets GetComponent's answers: the list or a component's liveness changed.
  void ComponentsChanged() { lookups_.clear(); }
  void MarkTransformDirty();
  void UpdateActiveInHierarchy(bool parentActive);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the engine adds it to the scene
  bool inScene_ = false;
  bool destroyed_ = false;
  bool surviveLoads_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint8_t triggerHooks_ = 0;  // bit k: some component overrides trigger hook k
  struct Lookup {
    const void* type;   // TypeKey<T>
    const void* found;  // the T* found (null for none)
  };
  mutable std::vector<Lookup> lookups_;
  size_t sceneIndex_ = 0;  // position in the engine's object table, for O(1) removal
  size_t tagSlot_ = 0;     // position in the engine's list of objects with this tag

  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  mutable Affine world_;
  mutable bool worldDirty_ = true;
  mutable uint64_t worldVersion_ = 1;
  uint32_t teleports_ = 0;
  static inline uint64_t hierarchyEpoch_ = 1;
  static inline uint64_t layerEpoch_ = 1;
};

}  // namespace platform

#include "platform/component.h"

namespace platform {

namespace scene_detail {
// One address per type, to key GetComponent's answers.
template <class T>
inline constexpr char kTypeKey = 0;
}  // namespace scene_detail

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->hooks_ = ComponentHooksOf<T>();
  return static_cast<T*>(AddComponentPtr(std::move(c)));
}

template <class T>
T* SceneObject::GetComponent() const {
  const void* key = &scene_detail::kTypeKey<T>;
  for (const Lookup& l : lookups_)
    if (l.type == key) return static_cast<T*>(const_cast<void*>(l.found));
  T* found = nullptr;
  for (const auto& c : components_) {
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
  }
  lookups_.push_back({key, found});
  return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && inScene_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const SceneObject* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

}  // namespace platform

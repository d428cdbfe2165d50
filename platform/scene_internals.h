#pragma once
// Engine-internal access to scene objects for the content loader and the engine.
// Not for game code.

#include <memory>
#include <string>

#include "platform/scene_object.h"

namespace platform {

class SceneInternals {
 public:
  static std::unique_ptr<SceneObject> NewObject(Engine& engine, std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(engine, std::move(name)));
  }
  // Links a child under a parent of a tree that is not in the scene yet.
  static void Attach(SceneObject& parent, SceneObject& child) {
    child.parent_ = &parent;
    parent.children_.push_back(&child);
  }
  static void SetActiveSelf(SceneObject& o, bool active) { o.activeSelf_ = active; }
  static void SetSurviveFlag(SceneObject& o, bool survive) { o.surviveLoads_ = survive; }
  static bool SurviveFlag(const SceneObject& o) { return o.surviveLoads_; }
  static Component* AddComponent(SceneObject& o, std::unique_ptr<Component> c) {
    return o.AddComponentPtr(std::move(c));
  }
  static void SetHooks(Component& c, ComponentHooks hooks) { c.hooks_ = hooks; }
  static void SetEnabledFlag(Component& c, bool enabled) { c.enabled_ = enabled; }
};

}  // namespace platform

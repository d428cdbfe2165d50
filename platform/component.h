#pragma once
// Components: behaviours attached to scene objects. A component overrides the hooks it
// needs; the engine calls them on the main loop at fixed points of the frame (the order
// is written in engine.h). Ticking is opt-in: only components whose class overrides
// Update, FixedUpdate or LateUpdate are visited for that hook.
//
// Hook contract:
// - OnCreate: once, when the object is first active in the scene. For a loaded scene
//   it runs for every object of the scene (in file order) before any Start.
// - OnEnable / OnDisable: whenever the component becomes active and enabled, or stops
//   being so (object deactivated, component disabled, object destroyed).
// - Start: once, before the component's first Update or FixedUpdate, at the start of
//   the frame after it was created.
// - Update / LateUpdate once a frame; FixedUpdate once per fixed step.
// - OnTriggerEnter / Stay / Exit: after each physics step, with the other collider;
//   only while both colliders exist and this object is active.
// - OnDestroy: at the frame's removal point, after OnDisable.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/handle.h"
#include "platform/routine.h"

namespace platform {

class BoxCollider2D;
class Engine;
class SceneObject;

// Which hooks a class overrides; computed at compile time by the engine when the
// component is created.
struct ComponentHooks {
  bool update = false;
  bool fixedUpdate = false;
  bool lateUpdate = false;
  // Overrides OnTriggerEnter, OnTriggerStay, OnTriggerExit (assumed where the class is
  // not known).
  bool triggerEnter = true;
  bool triggerStay = true;
  bool triggerExit = true;
};

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Object() const { return *object_; }
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  // Whether the class overrides OnTriggerEnter (kind 0), OnTriggerStay (1) or
  // OnTriggerExit (2); the physics skips the calls that would run the empty defaults.
  bool HandlesTrigger(int kind) const {
    return kind == 0 ? hooks_.triggerEnter : kind == 1 ? hooks_.triggerStay : hooks_.triggerExit;
  }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // --- hooks ---
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(BoxCollider2D& /*other*/) {}
  virtual void OnTriggerStay(BoxCollider2D& /*other*/) {}
  virtual void OnTriggerExit(BoxCollider2D& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // --- timed routines ---
  // Starts a routine owned by this component; its first step runs now. A component
  // whose object is inactive or destroyed cannot start routines: the routine is
  // dropped and the returned handle reads as not running.
  RoutineHandle StartRoutine(Routine routine);
  // Ends the routine if it still runs; safe on a stale or empty handle.
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // --- delayed calls ---
  // Calls this->*method after `seconds` of game time (at the routine point of the frame).
  template <class T>
  void CallLater(void (T::*method)(), float seconds);
  // Cancels the pending calls of `method` (all of them when called without argument).
  template <class T>
  void CancelCall(void (T::*method)());
  void CancelAllCalls();
  template <class T>
  bool IsCallPending(void (T::*method)()) const;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SceneInternals;
  using CallKey = std::string;  // the member pointer's bytes
  template <class T>
  static CallKey KeyOf(void (T::*method)()) {
    CallKey key(sizeof(method), '\0');
    std::memcpy(key.data(), &method, sizeof(method));
    return key;
  }
  void StartCall(CallKey key, void (*invoke)(Component*, const CallKey&), float seconds);
  void CancelCallKey(const CallKey& key);
  bool IsCallKeyPending(const CallKey& key) const;

  SceneObject* object_ = nullptr;
  ComponentHooks hooks_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
};

template <class T>
ComponentHooks ComponentHooksOf() {
  ComponentHooks h;
  h.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  h.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  h.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  using TriggerHook = void (Component::*)(BoxCollider2D&);
  h.triggerEnter = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>;
  h.triggerStay = !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>;
  h.triggerExit = !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>;
  return h;
}

template <class T>
void Component::CallLater(void (T::*method)(), float seconds) {
  static_assert(std::is_base_of_v<Component, T>);
  StartCall(
      KeyOf(method),
      [](Component* self, const CallKey& key) {
        void (T::*m)();
        std::memcpy(&m, key.data(), sizeof(m));
        (static_cast<T*>(self)->*m)();
      },
      seconds);
}

template <class T>
void Component::CancelCall(void (T::*method)()) {
  CancelCallKey(KeyOf(method));
}

template <class T>
bool Component::IsCallPending(void (T::*method)()) const {
  return IsCallKeyPending(KeyOf(method));
}

}  // namespace platform

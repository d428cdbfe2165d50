/*
 * Connects a component to its engine, which it reaches through its scene object. Enabling is
 * passed on to the engine, and routines go to the engine's scheduler with this component as owner.
 * A delayed call is a routine too, told apart by a key made from the method's bytes.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/routine_scheduler.h"
#include "platform/scene_object.h"

namespace platform {

Engine& Component::GetEngine() const {
  return object_->GetEngine();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  // Under an inactive object only the flag changes, as the component was not running and is not
  // now.
  if (!object_->ActiveInHierarchy()) return;
  if (enabled) {
    GetEngine().EnableComponent(this);
  } else {
    GetEngine().DisableComponent(this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed_ || !object_ || !object_->ActiveInHierarchy()) return {};
  return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (object_) GetEngine().Routines().Stop(handle);
  // Cleared even when there is no object to reach a scheduler through, so the caller never keeps a
  // stale handle.
  handle.Reset();
}

void Component::StopAllRoutines() {
  GetEngine().Routines().StopOwnedBy(*this);
}

namespace {
Routine DelayedCall(Component* self, void (*invoke)(Component*, const std::string&),
                    std::string key, float seconds) {
  // The key is a by-value parameter, so the coroutine holds its own copy across this wait.
  co_await Wait{seconds};
  invoke(self, key);
}
}  // namespace

void Component::StartCall(CallKey key, void (*invoke)(Component*, const CallKey&), float seconds) {
  if (destroyed_ || !object_ || !object_->ActiveInHierarchy()) return;
  // The key goes in twice: DelayedCall turns it back into the method, and the scheduler uses it to
  // find the call for cancelling or a pending check.
  GetEngine().Routines().Start(*this, DelayedCall(this, invoke, key, seconds), key);
}

void Component::CancelCallKey(const CallKey& key) {
  GetEngine().Routines().StopCalls(*this, &key);
}

void Component::CancelAllCalls() {
  // Every delayed call carries a non-empty key; plain routines carry none.
  auto& r = GetEngine().Routines();
  r.StopCallsExceptRoutines(*this);
}

bool Component::IsCallKeyPending(const CallKey& key) const {
  return GetEngine().Routines().HasCall(*this, key);
}

}  // namespace platform

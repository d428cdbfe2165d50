#pragma once
// Handles: references to scene objects and components that read as null once their
// target is destroyed.
//
// Every trackable thing (SceneObject, Component) owns one slot in a process-wide table.
// A slot holds the target's address and a generation; destroying the target bumps the
// generation, so every handle taken earlier reads null from then on, even while the
// memory itself is still alive until the frame's removal point. Lookup is O(1).
//
// A raw pointer obtained from a handle is valid until the end of the current frame at
// most; keep the handle, not the pointer.

#include <cstdint>
#include <type_traits>

namespace platform {

class Tracked;

namespace handle_detail {
struct Slot {
  Tracked* target = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
// The table's slots (index 0 is the permanent null slot); set by Acquire whenever the
// table grows. Read inline: handles are resolved many times a frame.
inline Slot* g_slots = nullptr;
// Returns the slot for `index`, one that Acquire handed out (or 0 once one exists).
inline const Slot& SlotAt(uint32_t index) {
  return g_slots[index];
}
uint32_t Acquire(Tracked* target, uint32_t* generation);
void Release(uint32_t index);
}  // namespace handle_detail

// Base of everything a handle can point to. Not copyable: a copy would share the slot.
class Tracked {
 public:
  Tracked() { slot_ = handle_detail::Acquire(this, &generation_); }
  virtual ~Tracked() { Untrack(); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  // True until the target is destroyed (marked for removal).
  bool IsAlive() const { return slot_ != 0; }

 protected:
  // Makes every handle to this target read null. Idempotent.
  void Untrack() {
    if (slot_ != 0) handle_detail::Release(slot_);
    slot_ = 0;
  }

 private:
  template <class T>
  friend class Handle;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // Takes a handle to a live target; a null or destroyed target gives a null handle.
  Handle(T* target) {
    if (target) {
      const Tracked* t = AsTracked(target);
      if (t && t->slot_ != 0) {
        index_ = t->slot_;
        generation_ = t->generation_;
      }
    }
  }
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
      : Handle(static_cast<T*>(other.Get())) {}

  // The target, or null once it has been destroyed.
  T* Get() const {
    if (index_ == 0) return nullptr;
    const handle_detail::Slot& s = handle_detail::SlotAt(index_);
    if (s.generation != generation_ || s.target == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Tracked, T>) {
      return static_cast<T*>(s.target);
    } else {
      return dynamic_cast<T*>(s.target);  // interfaces implemented by components
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const {
    return Get() == o.Get();  // every destroyed target compares equal to null
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() { index_ = generation_ = 0; }

 private:
  static const Tracked* AsTracked(T* target) {
    if constexpr (std::is_base_of_v<Tracked, T>) {
      return target;
    } else {
      return dynamic_cast<const Tracked*>(target);
    }
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform

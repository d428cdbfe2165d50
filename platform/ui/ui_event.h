#pragma once
// Control events (a button's click, a toggle's or scroll bar's value change) and the
// named operations that content files bind to them.
//
// An event has two kinds of receivers, called in this order:
//   - calls bound in a content file: { "target": "Path/To/Object", "call": "GameUi.StratPause" }
//     They belong to the scene's design; RemoveAllListeners() leaves them alone.
//   - listeners added by code with AddListener(); RemoveAllListeners() removes them all.
// Invoke() works on a snapshot: receivers added or removed during a call take effect for
// the next Invoke, and a receiver that removes itself still finishes.
//
// Named operations. A component class makes its operations callable from content files
// by registering them once, next to its component registration:
//   RegisterUiOperation<GameUi>("GameUi.StratPause", &GameUi::StratPause);
//   RegisterUiOperation<SceneObject>("SceneObject.SetActive", &SceneObject::SetActive);
// An operation takes no argument or one bool, int or float. A bound call gives the
// argument as "arg" in the file (a constant), or leaves it out to receive the event's
// own value (a toggle's state, a scroll bar's value) when the kinds match. The loader
// checks everything when the file is read: an unknown operation, a target object
// without the operation's component, or an argument of the wrong kind is an error
// naming the file, the object and the field. At run time a call whose target has been
// destroyed does nothing.
//
// File shape of an event field: an array of calls (or one call object):
//   "onClick": [ { "target": "Canvas/Pause", "call": "Panel.Show" } ]
//   "onValueChanged": [ { "target": "Settings", "call": "SettingsPage.SensetivityValueChangeCheck"
//   } ] "onClick": [ { "target": "Canvas/LowMoney", "call": "SceneObject.SetActive", "arg": false }
//   ]

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace platform {

enum class UiArgKind : uint8_t { None, Bool, Int, Float };

// One argument of a call; `kind` says which member holds it.
struct UiArg {
  UiArgKind kind = UiArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  static UiArg Of() { return {}; }
  static UiArg Of(bool v) { return {UiArgKind::Bool, v, 0, 0}; }
  static UiArg Of(int v) { return {UiArgKind::Int, false, v, 0}; }
  static UiArg Of(float v) { return {UiArgKind::Float, false, 0, v}; }
};

// A registered operation.
struct UiOperation {
  std::string name;
  UiArgKind arg = UiArgKind::None;
  // Whether the object carries what the operation acts on.
  std::function<bool(const SceneObject&)> hasReceiver;
  // Calls the operation on the object's receiver, if it has one. `arg` is of kind `arg`.
  std::function<void(SceneObject&, const UiArg&)> invoke;
};

class UiOperations {
 public:
  static UiOperations& Global();
  // Registering the same method under the same name again is a no-op; another method
  // under a taken name is a programming error (aborts with a message).
  void Add(UiOperation op, std::type_index type, std::string methodKey);
  const UiOperation* Find(std::string_view name) const;

 private:
  struct Entry {
    UiOperation op;
    std::type_index type{typeid(void)};
    std::string methodKey;
  };
  std::map<std::string, Entry, std::less<>> byName_;
};

namespace ui_detail {
template <class A>
constexpr UiArgKind KindOf() {
  if constexpr (std::is_same_v<A, bool>) {
    return UiArgKind::Bool;
  } else if constexpr (std::is_same_v<A, int>) {
    return UiArgKind::Int;
  } else {
    static_assert(std::is_same_v<A, float>,
                  "UI operations take no argument or a bool, int or float");
    return UiArgKind::Float;
  }
}
template <class A>
A ValueOf(const UiArg& arg) {
  if constexpr (std::is_same_v<A, bool>) {
    return arg.b;
  } else if constexpr (std::is_same_v<A, int>) {
    return arg.i;
  } else {
    return arg.f;
  }
}
// T is a component class, or SceneObject for operations on the object itself.
template <class T>
T* ReceiverOf(SceneObject& o) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return &o;
  } else {
    return o.GetComponent<T>();
  }
}
template <class T>
bool HasReceiver(const SceneObject& o) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return true;
  } else {
    return o.GetComponent<T>() != nullptr;
  }
}
template <class M>
std::string MethodKey(M method) {
  std::string key(sizeof(method), '\0');
  std::memcpy(key.data(), &method, sizeof(method));
  return key;
}
}  // namespace ui_detail

template <class T>
void RegisterUiOperation(std::string name, void (T::*method)()) {
  UiOperation op;
  op.name = name;
  op.hasReceiver = &ui_detail::HasReceiver<T>;
  op.invoke = [method](SceneObject& o, const UiArg&) {
    if (T* t = ui_detail::ReceiverOf<T>(o)) (t->*method)();
  };
  UiOperations::Global().Add(std::move(op), typeid(T), ui_detail::MethodKey(method));
}

template <class T, class A>
void RegisterUiOperation(std::string name, void (T::*method)(A)) {
  UiOperation op;
  op.name = name;
  op.arg = ui_detail::KindOf<A>();
  op.hasReceiver = &ui_detail::HasReceiver<T>;
  op.invoke = [method](SceneObject& o, const UiArg& arg) {
    if (T* t = ui_detail::ReceiverOf<T>(o)) (t->*method)(ui_detail::ValueOf<A>(arg));
  };
  UiOperations::Global().Add(std::move(op), typeid(T), ui_detail::MethodKey(method));
}

// One call bound in a content file.
struct UiCall {
  Handle<SceneObject> target;
  const UiOperation* operation = nullptr;
  // A constant argument from the file; without one the event's value is passed.
  bool hasArg = false;
  UiArg arg;

  void Invoke(const UiArg& eventValue) const;
};

// Reads an event field's calls; `eventKind` is the kind of value the event carries.
void ReadUiCalls(const ContentValue& v, std::vector<UiCall>& out, UiArgKind eventKind,
                 ReadContext& ctx);

template <class... A>
class UiEvent {
  static_assert(sizeof...(A) <= 1, "an event carries at most one value");

 public:
  using Listener = std::function<void(A...)>;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  // Removes every listener added by code; the calls bound in content files stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // What content files bound (also settable by code that builds UI in C++).
  std::vector<UiCall>& Calls() { return calls_; }
  const std::vector<UiCall>& Calls() const { return calls_; }

  void Invoke(A... value) {
    const std::vector<UiCall> calls = calls_;
    const std::vector<Listener> listeners = listeners_;
    const UiArg eventValue = UiArg::Of(value...);
    for (const UiCall& c : calls) c.Invoke(eventValue);
    for (const Listener& l : listeners) l(value...);
  }

  static constexpr UiArgKind kValueKind = [] {
    if constexpr (sizeof...(A) == 0) {
      return UiArgKind::None;
    } else {
      return ui_detail::KindOf<A...>();
    }
  }();

 private:
  std::vector<UiCall> calls_;
  std::vector<Listener> listeners_;
};

template <class... A>
void ReadField(const ContentValue& v, UiEvent<A...>& out, ReadContext& ctx) {
  ReadUiCalls(v, out.Calls(), UiEvent<A...>::kValueKind, ctx);
}

// A copy (a template's instance) keeps the file's calls, retargeted into the copy; code
// listeners are not copied.
template <class... A>
void CopyField(const UiEvent<A...>& from, UiEvent<A...>& to, const CloneMap& map) {
  to.Calls() = from.Calls();
  for (UiCall& c : to.Calls()) c.target = map.Map(c.target.Get());
}

}  // namespace platform

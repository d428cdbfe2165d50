#pragma once
// Radio: the game's event bus. A part that has something to announce calls one static
// raise operation; every handler subscribed to that event runs at once, synchronously,
// in the order of subscription, before the raise returns. Raisers and listeners hold no
// references to one another.
//
// A handler is an object together with one of its methods. A list may hold the same
// handler several times (it is then called as many times); Remove takes out the most
// recently added equal one and does nothing when there is none.
//
// Lifetime: the lists live for the whole process and survive scene loads. Keeping them
// right is the listeners' duty: subscribe when enabled, remove exactly that handler
// when disabled. Main loop only; nothing is locked.
//
// Raise works on a snapshot of the list, so a handler that subscribes or unsubscribes
// during a raise changes the next raise, not this one.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/game_types.h"

class PlayerControll;

namespace Radio {

// One subscribed handler: the object, the method's identity (for Remove) and the call.
template <class... Args>
struct Handler {
  const void* object = nullptr;
  std::string method;  // the member pointer's bytes
  std::function<void(Args...)> call;

  template <class T>
  static Handler Of(T* obj, void (T::*m)(Args...)) {
    Handler h;
    h.object = obj;
    h.method.assign(sizeof(m), '\0');
    std::memcpy(h.method.data(), &m, sizeof(m));
    h.call = [obj, m](Args... a) { (obj->*m)(a...); };
    return h;
  }
  bool SameAs(const Handler& other) const {
    return object == other.object && method == other.method;
  }
};

// An ordered multiset of handlers of one event.
template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* obj, void (T::*m)(Args...)) {
    handlers_.push_back(Handler<Args...>::Of(obj, m));
  }
  template <class T>
  void Remove(T* obj, void (T::*m)(Args...)) {
    const auto h = Handler<Args...>::Of(obj, m);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->SameAs(h)) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) h.call(args...);
  }
  size_t Count() const { return handlers_.size(); }
  // For tests that start from empty lists.
  void Clear() { handlers_.clear(); }

 private:
  std::vector<Handler<Args...>> handlers_;
};

// The two handler types of the private events.
using UpdateMoneyValueHandler = Handler<Currency, int32_t>;
using PlayerIsDead = Handler<PlayerControll&>;

class Radio {
 public:
  // The seven public events: a listener adds its handler and removes it itself.
  static inline Event<> OnOpenNeedMoneyPopup;
  static inline Event<> OnPlayerEnabled;
  static inline Event<> OnPlayerDisabled;
  static inline Event<> OnOpenPauseMenu;
  static inline Event<> OnClosePauseMenu;
  static inline Event<> OnSelectedNewSceneType;
  static inline Event<> OnNeedPlayJumpSound;

  // The two private events, reached through these add and remove operations.
  template <class T>
  static void AddOnUpdateMoneyValueHandler(T* obj, void (T::*m)(Currency, int32_t)) {
    OnUpdateMoneyValueHandler.Add(obj, m);
  }
  template <class T>
  static void RemoveOnUpdateMoneyValueHandler(T* obj, void (T::*m)(Currency, int32_t)) {
    OnUpdateMoneyValueHandler.Remove(obj, m);
  }
  template <class T>
  static void AddOnPlayerIsDead(T* obj, void (T::*m)(PlayerControll&)) {
    OnPlayerIsDead.Add(obj, m);
  }
  template <class T>
  static void RemoveOnPlayerIsDead(T* obj, void (T::*m)(PlayerControll&)) {
    OnPlayerIsDead.Remove(obj, m);
  }

  // `moneyAmount` is the account's new balance, not the change.
  static void UpdateMoneyValue(Currency currency, int32_t moneyAmount) {
    OnUpdateMoneyValueHandler.Raise(currency, moneyAmount);
  }
  static void PlayerIsDead(PlayerControll& playerControll) { OnPlayerIsDead.Raise(playerControll); }
  static void OpenNeedMoneyPopup() { OnOpenNeedMoneyPopup.Raise(); }
  static void PlayerEnabled() { OnPlayerEnabled.Raise(); }
  static void PlayerDisabled() { OnPlayerDisabled.Raise(); }
  static void OpenPauseMenu() { OnOpenPauseMenu.Raise(); }
  static void ClosePauseMenu() { OnClosePauseMenu.Raise(); }
  static void SelectedNewSceneType() { OnSelectedNewSceneType.Raise(); }
  static void NeedPlayJumpSound() { OnNeedPlayJumpSound.Raise(); }

  // Subscriber counts of the private lists, for tests and diagnostics.
  static size_t MoneyListenerCount() { return OnUpdateMoneyValueHandler.Count(); }
  static size_t DeathListenerCount() { return OnPlayerIsDead.Count(); }
  // Empties every list; tests only (the game never clears them).
  static void ClearAllForTests();

 private:
  static inline Event<Currency, int32_t> OnUpdateMoneyValueHandler;
  static inline Event<PlayerControll&> OnPlayerIsDead;
};

}  // namespace Radio

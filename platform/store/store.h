#pragma once
// Stored settings: the engine's persistent key-value store of 32-bit integers and floats.
//
// Contract:
// - Keys are case-sensitive texts (UTF-8); "Silver" and "silver" are different keys.
// - A key holds one value at a time, of one kind. The last set wins: SetFloat on a key that
//   holds an int replaces the int, and the other way round.
// - GetInt gives 0 when the key is absent. A key that holds a float reads as that float's
//   value when it is a whole number within the 32-bit range, else as 0; GetFloat reads an
//   int the same way, when the float holds it exactly. (A settings file edited by hand or by
//   an older version may hold a value of the other kind; its value is not to be lost.) A
//   persistent store logs a read that cannot convert and keeps its file as it was aside, so
//   the next set of that key loses nothing. HasKey tells an absent key from a stored 0 (of
//   either kind).
// - Nothing deletes a key. Values are returned exactly as stored (floats bit for bit).
// - A set that returned is kept by the implementation itself; callers never ask for a flush.
//   Inside a Batch, "returned" means the batch ended: the sets of one batch are kept
//   together, so a crash keeps all of them or none (see Batch).
// - Single-threaded: call from the engine's main loop only, like the rest of the engine.

#include <cstdint>
#include <string>

namespace platform {

class Store {
 public:
  virtual ~Store() = default;

  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual int32_t GetInt(const std::string& key) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;

  // The sets made on `store` while this object lives are one change: a persistent store
  // keeps them all at once when the outermost open batch ends (one write of its file), so
  // a crash or kill at any instant leaves all of them or none. Reads inside the batch see
  // its sets already. Batches nest (only the outermost one writes) and may hold no set at
  // all (nothing is written). One player action that changes more than one stored value
  // (a purchase: the balance, the item, the selection) opens one batch around all of it.
  class Batch {
   public:
    explicit Batch(Store& store = Current());
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Store& store_;
  };

  // The store used by the game's static operations (the bank, the score, the shop, the
  // settings page). Until SetCurrent installs one, this is a process-lifetime in-memory store
  // that starts empty, so a test or tool that never installs a store still works.
  static Store& Current();

  // Installs `store` as Current(), not taking ownership; nullptr restores the in-memory
  // default. Lifetime rule: `store` must outlive its time as Current(); whoever installs it
  // uninstalls it (SetCurrent(nullptr), or ScopedCurrent) before destroying it.
  static void SetCurrent(Store* store);

  // Installs a store for the lifetime of this object and restores the previous one after.
  // Nest them like scopes.
  class ScopedCurrent {
   public:
    explicit ScopedCurrent(Store& store);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

   private:
    Store* previous_;
  };

 protected:
  // Called by Batch as it opens and ends, in nested pairs. A store that keeps each set at
  // once in memory only needs neither.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}

  Store() = default;
  Store(const Store&) = default;
  Store& operator=(const Store&) = default;
};

}  // namespace platform

#pragma once
// The engine's table of live routines. Slots are reused and carry a generation, so a
// RoutineHandle of an ended routine never matches a new one; removal is O(1).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace platform {

class Engine;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  // Takes the routine, runs its first step, and returns its handle (not running if it
  // already ended in that step). `callKey` marks delayed calls for cancellation.
  RoutineHandle Start(Component& owner, Routine routine, std::string callKey = {});
  void Stop(const RoutineHandle& h);
  bool IsRunning(const RoutineHandle& h) const;
  // Ends every routine of `owner` (or only its delayed calls with `callKey`).
  void StopOwnedBy(const Component& owner);
  void StopCalls(const Component& owner, const std::string* callKey);
  bool HasCall(const Component& owner, const std::string& callKey) const;
  // Ends every delayed call of `owner`, leaving its routines.
  void StopCallsExceptRoutines(const Component& owner);

  // Resumes the routines that are due this frame (engine stage 5).
  void ResumeDue();
  size_t LiveCount() const { return live_; }
  // Game time as seen by waits.
  double Now() const;
  uint64_t Frame() const;

 private:
  struct Slot {
    Routine::Handle coro = nullptr;
    const Component* owner = nullptr;
    uint32_t generation = 1;
    uint64_t suspendedFrame = 0;
    bool running = false;  // inside resume()
    bool stopRequested = false;
    std::string callKey;
  };
  void Resume(uint32_t index);
  void Finish(uint32_t index);

  Engine& engine_;
  std::vector<Slot> slots_{Slot{}};  // slot 0 unused, so index 0 means "none"
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace platform

/*
 * Runs coroutines step by step from a table of slots. A co_await records in the promise what the
 * routine waits for; ResumeDue reads that once a frame and resumes those whose wait is over. Start
 * and Resume run user code that may start or stop other routines, so the table can grow or change
 * during a step, and slots are looked up again by index afterwards. A routine stopped during its
 * own step is only marked, and Resume finishes it once the step returns.
 */
#include "platform/routine.h"

#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine_scheduler.h"

namespace platform {

// Rethrows to learn the type, logs and swallows the exception. The coroutine then reaches its
// final suspend point, so Resume sees done() and frees the slot as for a normal return.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  waitKind = WaitKind::NextFrame;
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Wait w) {
  waitKind = WaitKind::Seconds;
  // Game time plus the wait: Wait{0.25f} at time 2.0 is due at 2.25. The sum is kept in double so
  // that long sessions do not lose precision.
  dueTime = (scheduler ? scheduler->Now() : 0.0) + static_cast<double>(w.seconds);
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Until u) {
  // A condition that already holds makes the awaiter ready, so the routine carries on without
  // suspending. An empty function is not called here; it suspends and counts as due in ResumeDue.
  if (u.condition && u.condition()) return {true};
  waitKind = WaitKind::Until;
  condition = std::move(u.condition);
  return {false};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool RoutineHandle::IsRunning() const {
  return scheduler_ != nullptr && scheduler_->IsRunning(*this);
}

// --- scheduler -------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
  // Finish sets coro to null, so only coroutines that have not ended are destroyed here.
  for (Slot& s : slots_)
    if (s.coro) s.coro.destroy();
}

double RoutineScheduler::Now() const {
  return engine_.GetTime().time;
}
uint64_t RoutineScheduler::Frame() const {
  return engine_.GetTime().frameCount;
}

// Moves the coroutine into a free slot or a new one and runs its first step. Slot 0 is never
// handed out, so a real index is at least 1. An empty routine gives a default handle, which reads
// as not running.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string callKey) {
  Routine::Handle coro = routine.Release();
  if (!coro) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  Slot& s = slots_[index];
  s.coro = coro;
  s.owner = &owner;
  s.stopRequested = false;
  s.running = false;
  s.callKey = std::move(callKey);
  // Must be set before the first step, because a Wait in that step reads the clock through it.
  coro.promise().scheduler = this;
  ++live_;
  RoutineHandle h;
  h.scheduler_ = this;
  h.index_ = index;
  // Taken before Resume: if the routine ends in its first step, Finish raises the slot's
  // generation and this handle correctly reads as not running. The reference s must not be used
  // after Resume, as the table may have moved.
  h.generation_ = s.generation;
  Resume(index);
  return h;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& h) const {
  if (h.index_ == 0 || h.index_ >= slots_.size()) return false;
  const Slot& s = slots_[h.index_];
  // The generation tells a reused slot from the old one: a handle with generation 1 no longer
  // matches once Finish has made it 2. A routine that has stopped itself reads as not running even
  // while its last step goes on.
  return s.generation == h.generation_ && s.coro && !s.stopRequested;
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
  if (!IsRunning(h)) return;
  Slot& s = slots_[h.index_];
  if (s.running) {
    s.stopRequested = true;  // the routine stopped itself: end after this step
  } else {
    Finish(h.index_);
  }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  StopCalls(owner, nullptr);
}

// A null callKey matches everything the owner has, plain routines included; otherwise the key must
// be equal. A running coroutine must not be destroyed, so it is only marked.
void RoutineScheduler::StopCalls(const Component& owner, const std::string* callKey) {
  for (uint32_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.coro || s.owner != &owner) continue;
    if (callKey && s.callKey != *callKey) continue;
    if (s.running) {
      s.stopRequested = true;
    } else {
      Finish(i);
    }
  }
}

void RoutineScheduler::StopCallsExceptRoutines(const Component& owner) {
  for (uint32_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // An empty callKey marks a plain routine, which is left alone.
    if (!s.coro || s.owner != &owner || s.callKey.empty()) continue;
    if (s.running) {
      s.stopRequested = true;
    } else {
      Finish(i);
    }
  }
}

bool RoutineScheduler::HasCall(const Component& owner, const std::string& callKey) const {
  for (const Slot& s : slots_)
    if (s.coro && !s.stopRequested && s.owner == &owner && s.callKey == callKey) return true;
  return false;
}

// Runs one step, up to the next co_await or the end. The wait kind is cleared first and set again
// by the await that suspends. Recording the frame keeps ResumeDue from resuming the routine twice
// in one frame.
void RoutineScheduler::Resume(uint32_t index) {
  Slot& s = slots_[index];
  s.running = true;
  s.coro.promise().waitKind = WaitKind::None;
  s.coro.resume();
  Slot& after = slots_[index];  // the table may have grown during the step
  after.running = false;
  after.suspendedFrame = Frame();
  if (after.coro.done() || after.stopRequested) Finish(index);
}

// Empties the slot before destroying the coroutine, because destructors of its locals may call
// back into the scheduler and must find this routine already ended. For the same reason s is not
// touched after destroy().
void RoutineScheduler::Finish(uint32_t index) {
  Slot& s = slots_[index];
  Routine::Handle coro = s.coro;
  s.coro = nullptr;
  s.owner = nullptr;
  s.callKey.clear();
  s.stopRequested = false;
  ++s.generation;
  free_.push_back(index);
  --live_;
  coro.destroy();
}

void RoutineScheduler::ResumeDue() {
  const uint64_t frame = Frame();
  const double now = Now();
  // Routines started during this pass are not visited: their first step already ran.
  const size_t count = slots_.size();
  for (uint32_t i = 1; i < count; ++i) {
    Slot& s = slots_[i];
    // The frame test also skips a routine started during this pass in a reused slot below count,
    // since its first step has just set suspendedFrame to this frame.
    if (!s.coro || s.running || s.stopRequested || s.suspendedFrame >= frame) continue;
    auto& p = s.coro.promise();
    bool due = false;
    switch (p.waitKind) {
      case WaitKind::None:
      case WaitKind::NextFrame:
        due = true;
        break;
      case WaitKind::Seconds:
        // The small tolerance absorbs rounding in summed frame times, so a clock a hair below
        // dueTime does not cost an extra frame.
        due = now + 1e-9 >= p.dueTime;
        break;
      case WaitKind::Until:
        due = !p.condition || p.condition();
        break;
    }
    // The condition may have stopped this routine or others.
    if (due && slots_[i].coro && !slots_[i].stopRequested) Resume(i);
  }
}

}  // namespace platform

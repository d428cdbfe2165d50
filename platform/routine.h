#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//     for (;;) { Show(false); co_await Wait{0.25f}; Show(true); co_await Wait{0.25f}; }
//   }
//   RoutineHandle h = StartRoutine(Blink());   // runs up to the first co_await now
//
// Contract:
// - The first step runs inside StartRoutine.
// - `co_await NextFrame{}` resumes in the next frame; `co_await Wait{s}` once s seconds
//   of game time have passed (so never while the time scale is 0); `co_await
//   Until{cond}` continues at once if cond() already holds, otherwise it is checked
//   once a frame and resumes in the first frame where it holds. A routine never resumes
//   in the frame in which it suspended.
// - Routines resume at one point of the frame: after the frame updates, before the
//   late updates, in the order they were started.
// - A routine ends when its body returns, when it is stopped through its handle, and
//   when its component's object is destroyed or deactivated. Ending destroys the
//   coroutine frame (its locals) at once, or right after the current step if the
//   routine stops itself.
// - Coroutine lambdas must not capture (captures live in the lambda object, which dies
//   first); write member functions, or pass values as parameters.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace platform {

class Component;
class RoutineScheduler;

struct NextFrame {};
struct Wait {
  float seconds;
};
struct Until {
  std::function<bool()> condition;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double dueTime = 0;
    std::function<bool()> condition;
    RoutineScheduler* scheduler = nullptr;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(Wait w);
    Awaiter await_transform(Until u);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // Gives up ownership of the coroutine (the scheduler takes it).
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_ = nullptr;
};

// Identifies a started routine. Reads as not running once it has ended for any reason.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Reset() {
    index_ = generation_ = 0;
    scheduler_ = nullptr;
  }

 private:
  friend class RoutineScheduler;
  RoutineScheduler* scheduler_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform

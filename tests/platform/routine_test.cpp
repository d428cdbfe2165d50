/*
 * Pins down when routines and delayed calls run, counted in engine frames and game time, and when
 * they end together with their object. The tests build their own engine, attach a small component
 * that records what happens to it, step frames and read the record back. Start runs during the
 * first frame and not in AddComponent, so a test can still fill in fields between the two. The
 * expected frame numbers rest on a step of one sixtieth of a second: 30 frames make half a second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/test_support.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;

// Starts a routine in Start that logs each step with the game time.
class Stepper : public Component {
 public:
  std::vector<std::string> log;
  float waitSeconds = 1.0f;
  RoutineHandle handle;
  int frames = 0;

  void Start() override {
    // The marks on both sides of StartRoutine show that the routine runs up to its first co_await
    // before that call returns.
    log.push_back("before");
    handle = StartRoutine(Run());
    log.push_back("after");
  }
  void Update() override { ++frames; }

  Routine Run() {
    log.push_back("step0");
    co_await Wait{waitSeconds};
    log.push_back("waited@" + std::to_string(frames));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(frames));
  }
};

TEST(Routines, FirstStepRunsInsideTheStartingCall) {
  auto engine = MakeEngine();
  auto* s = engine->CreateObject("o")->AddComponent<Stepper>();
  engine->Frame();
  EXPECT_THAT(s->log, ElementsAre("before", "step0", "after"));
  EXPECT_TRUE(s->handle.IsRunning());
}

TEST(Routines, OneSecondWaitAtSixtyFramesResumesAfterOneSecondOfGameTime) {
  auto engine = MakeEngine();
  auto* s = engine->CreateObject("o")->AddComponent<Stepper>();
  engine->Frame();  // started at the game time of frame 1
  const double started = engine->GetTime().time;
  for (int i = 0; i < 59; ++i) engine->Frame();
  EXPECT_EQ(s->log.size(), 3u) << "still waiting after 59 frames";
  engine->Frame();
  ASSERT_EQ(s->log.size(), 4u);
  EXPECT_NEAR(engine->GetTime().time - started, 1.0, 1e-6);
  // The wait began in frame 1 and took 60 more frames, which gives 61. The count also shows the
  // order within a frame: Update has already run when a waiting routine resumes.
  EXPECT_EQ(s->log[3], "waited@61");
  engine->Frame();
  EXPECT_EQ(s->log.back(), "next@62");
  EXPECT_FALSE(s->handle.IsRunning());
}

// Both loops start in frame 1. The 120 frozen frames add 120 ticks but no game time, and the 60
// frames after them add one second, enough for two waits of 0.5.
TEST(Routines, TimeScaleZeroFreezesWaitsButNotNextFrame) {
  struct Counter : Component {
    int ticks = 0, waits = 0;
    void Start() override {
      StartRoutine(EveryFrame());
      StartRoutine(EverySecond());
    }
    Routine EveryFrame() {
      for (;;) {
        co_await NextFrame{};
        ++ticks;
      }
    }
    Routine EverySecond() {
      for (;;) {
        co_await Wait{0.5f};
        ++waits;
      }
    }
  };
  auto engine = MakeEngine();
  auto* c = engine->CreateObject("o")->AddComponent<Counter>();
  engine->Frame();
  engine->GetTime().timeScale = 0;
  engine->RunFrames(120);
  EXPECT_EQ(c->waits, 0);
  EXPECT_EQ(c->ticks, 120);
  engine->GetTime().timeScale = 1;
  engine->RunFrames(60);
  EXPECT_EQ(c->waits, 2);
}

// A routine whose locals observe their own destruction.
struct Sentinel {
  // Points at a counter owned by the test, which is still there to be read after the component is
  // gone.
  int* counter;
  ~Sentinel() { ++*counter; }
};
class Looper : public Component {
 public:
  int* destroyed = nullptr;
  int steps = 0;
  RoutineHandle h;
  // Passes on the pointer as it is now, so the test has to set destroyed before the first frame.
  void Start() override { h = StartRoutine(Loop(destroyed)); }
  // The counter comes in as a parameter so that the coroutine frame holds its own copy, and the
  // Sentinel can report its end without reading the component.
  Routine Loop(int* counter) {
    Sentinel s{counter};
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
};

TEST(Routines, EndWhenTheirObjectIsDestroyedDeactivatedOrStopped) {
  auto engine = MakeEngine();
  int destroyed = 0;
  std::vector<Looper*> loopers;
  for (const char* n : {"destroyed", "deactivated", "stopped"}) {
    auto* l = engine->CreateObject(n)->AddComponent<Looper>();
    l->destroyed = &destroyed;
    loopers.push_back(l);
  }
  engine->RunFrames(3);
  ASSERT_EQ(engine->Routines().LiveCount(), 3u);
  RoutineHandle deactivatedHandle = loopers[1]->h;
  engine->Destroy(&loopers[0]->Object());
  loopers[1]->Object().SetActive(false);
  loopers[2]->StopRoutine(loopers[2]->h);
  // No frame has run since the three calls, so the locals must have been destroyed inside the
  // calls themselves and not at some later point in the frame.
  EXPECT_EQ(destroyed, 3) << "frames and their locals end at once";
  EXPECT_EQ(engine->Routines().LiveCount(), 0u);
  EXPECT_FALSE(deactivatedHandle.IsRunning());
  const int steps = loopers[1]->steps;
  engine->RunFrames(3);
  EXPECT_EQ(loopers[1]->steps, steps);
  // Reactivating does not revive the routine.
  loopers[1]->Object().SetActive(true);
  engine->RunFrames(2);
  EXPECT_EQ(loopers[1]->steps, steps);
}

TEST(Routines, ARoutineThatDestroysItsOwnObjectEndsCleanly) {
  struct SelfDestruct : Component {
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
      co_await NextFrame{};
      // The routine is still executing here, and a coroutine may only be destroyed while
      // suspended. Its frame therefore has to last until the next co_await, from which it must not
      // resume.
      GetEngine().Destroy(&Object());
      co_await NextFrame{};
      ADD_FAILURE() << "resumed after its object was destroyed";
    }
  };
  auto engine = MakeEngine();
  engine->CreateObject("o")->AddComponent<SelfDestruct>();
  engine->RunFrames(5);
  EXPECT_EQ(engine->ObjectCount(), 0u);
  EXPECT_EQ(engine->Routines().LiveCount(), 0u);
}

TEST(Routines, UntilChecksOncePerFrameAndPassesAtOnceWhenTrue) {
  struct Waiter : Component {
    bool flag = false;
    int checks = 0;
    std::vector<uint64_t> resumedAt;
    void Start() override { StartRoutine(Run(this)); }
    static Routine Run(Waiter* self) {
      // Already true, so the routine goes on without suspending and records frame 1, the frame in
      // which it started.
      co_await Until{[] { return true; }};
      self->resumedAt.push_back(self->GetEngine().GetTime().frameCount);
      co_await Until{[self] {
        // Counting inside the condition measures how often the engine evaluates it.
        ++self->checks;
        return self->flag;
      }};
      self->resumedAt.push_back(self->GetEngine().GetTime().frameCount);
    }
  };
  auto engine = MakeEngine();
  auto* w = engine->CreateObject("o")->AddComponent<Waiter>();
  engine->RunFrames(4);
  EXPECT_THAT(w->resumedAt, ElementsAre(1u));
  EXPECT_EQ(w->checks, 1 + 3);  // once when awaited, then once in each later frame
  // Set between frames 4 and 5, so the next check, in frame 5, is the first to see it.
  w->flag = true;
  engine->Frame();
  EXPECT_THAT(w->resumedAt, ElementsAre(1u, 5u));
}

class Caller : public Component {
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("ping@" + std::to_string(GetEngine().GetTime().frameCount)); }
  void Pong() { calls.push_back("pong"); }
};

TEST(DelayedCalls, RunAfterTheDelayInGameTimeAndCanBeCancelled) {
  auto engine = MakeEngine();
  auto* c = engine->CreateObject("o")->AddComponent<Caller>();
  engine->Frame();  // frame 1
  c->CallLater(&Caller::Ping, 0.5f);
  c->CallLater(&Caller::Pong, 0.5f);
  EXPECT_TRUE(c->IsCallPending(&Caller::Ping));
  // Both calls have the same delay and differ only in the method, so this also shows that
  // cancelling one leaves the other pending.
  c->CancelCall(&Caller::Pong);
  EXPECT_FALSE(c->IsCallPending(&Caller::Pong));
  engine->GetTime().timeScale = 0;
  engine->RunFrames(100);  // frames 2..101: time stands still
  EXPECT_TRUE(c->calls.empty());
  engine->GetTime().timeScale = 1;
  engine->RunFrames(30);
  // The delay of 0.5 takes 30 moving frames. Frames 2 to 101 add nothing, so the call lands on
  // frame 101 + 30 = 131.
  EXPECT_THAT(c->calls, ElementsAre("ping@131"));
  EXPECT_FALSE(c->IsCallPending(&Caller::Ping));
}

TEST(DelayedCalls, EndWithTheirObject) {
  auto engine = MakeEngine();
  auto* c = engine->CreateObject("o")->AddComponent<Caller>();
  c->CallLater(&Caller::Ping, 0.1f);
  // Deactivating drops the pending call, and reactivating must not bring it back. The 20 frames
  // that follow last about 0.33 seconds, well past the delay of 0.1.
  c->Object().SetActive(false);
  c->Object().SetActive(true);
  engine->RunFrames(20);
  EXPECT_TRUE(c->calls.empty());
}

}  // namespace
}  // namespace platform::test

#pragma once
// Clips synthesised later, off the caller's way: on one worker thread where the build has
// threads, else on the main thread, one clip per Poll() (a web build without pthreads).
//
// Contract:
// - Submit, Start, Poll and Finish are called from one thread (the main thread). The
//   worker only ever touches the jobs and results held here, under their lock: it never
//   sees a clip, a source or the mixer.
// - Nothing is synthesised before Start(): a launch queues its music while it loads the
//   first screen and lets the work begin once that screen has been shown, so the first
//   frame has the processor to itself.
// - Clips come back from Poll() in the order they were submitted.
// - Destroying the queue drops the clips not begun and waits for the one in hand.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/synth.h"

#ifndef NC_AUDIO_WORKER
#define NC_AUDIO_WORKER 1
#endif

#if NC_AUDIO_WORKER
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace platform {

// Whether this build can synthesise on a worker thread (CMake's NC_AUDIO_WORKER).
inline constexpr bool kSynthesisWorkerBuilt = NC_AUDIO_WORKER != 0;

class SynthQueue {
 public:
  struct Done {
    std::string name;
    std::vector<int16_t> pcm;
    double seconds = 0;  // time spent synthesising it
  };

  // `worker` false, or a build without threads: clips are synthesised inside Poll().
  explicit SynthQueue(bool worker);
  ~SynthQueue();
  SynthQueue(const SynthQueue&) = delete;
  SynthQueue& operator=(const SynthQueue&) = delete;

  bool UsesWorker() const { return worker_; }

  void Submit(std::string name, Score score);
  // Lets the synthesis begin; idempotent.
  void Start();
  bool Started() const { return started_; }
  // The clips finished since the last call. Without a worker it first synthesises the
  // next queued clip (once started), so a frame pays for one clip at most.
  std::vector<Done> Poll();
  // Starts, then waits until every submitted clip is finished (Poll() hands them over).
  void Finish();
  // Clips submitted and not yet handed over by Poll().
  size_t Outstanding() const { return outstanding_; }

 private:
  struct Job {
    std::string name;
    Score score;
  };
  static Done Render(Job job);

  bool worker_;
  bool started_ = false;
  size_t outstanding_ = 0;  // main thread only
#if NC_AUDIO_WORKER
  void Run();
  void StartThread();

  std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits for jobs or the stop
  std::condition_variable idle_;  // Finish waits for the worker to run dry
  // Under mutex_:
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  bool busy_ = false;
  bool stop_ = false;
  bool running_ = false;
  std::thread thread_;
#endif
  // Without a worker (main thread only).
  std::deque<Job> localJobs_;
  std::vector<Done> localDone_;
};

}  // namespace platform

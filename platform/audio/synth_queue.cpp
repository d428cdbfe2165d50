/*
 * Renders queued scores into PCM on one worker thread or on the caller's own. With a worker,
 * Submit fills jobs_, Run takes each job through Render into done_, and Poll swaps done_ out, all
 * under mutex_. Without one, localJobs_ and localDone_ play the same parts with no lock. Nothing
 * is rendered on either route until Start or Finish is called.
 */
#include "platform/audio/synth_queue.h"

#include <chrono>
#include <utility>

#if NC_AUDIO_WORKER && defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

SynthQueue::SynthQueue(bool worker) : worker_(worker && kSynthesisWorkerBuilt) {}

SynthQueue::~SynthQueue() {
#if NC_AUDIO_WORKER
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its wait condition and
    // going to sleep, which would leave the join below waiting forever.
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
#endif
}

SynthQueue::Done SynthQueue::Render(Job job) {
  const auto began = std::chrono::steady_clock::now();
  Done d;
  d.pcm = RenderScore(job.score);
  d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  d.name = std::move(job.name);
  return d;
}

void SynthQueue::Submit(std::string name, Score score) {
  ++outstanding_;
#if NC_AUDIO_WORKER
  if (worker_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back({std::move(name), std::move(score)});
    }
    // Before Start no thread is waiting and this wakes nobody; the job is still found, because Run
    // tests jobs_ before it first sleeps.
    wake_.notify_one();
    return;
  }
#endif
  localJobs_.push_back({std::move(name), std::move(score)});
}

void SynthQueue::Start() {
  if (started_) return;
  started_ = true;
#if NC_AUDIO_WORKER
  if (worker_) StartThread();
#endif
}

std::vector<SynthQueue::Done> SynthQueue::Poll() {
  std::vector<Done> out;
#if NC_AUDIO_WORKER
  if (worker_) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(done_);
  }
#endif
  if (!worker_) {
    // Three clips queued before Start need three polls after it, unless Finish has already
    // rendered them into localDone_.
    if (started_ && !localJobs_.empty()) {
      localDone_.push_back(Render(std::move(localJobs_.front())));
      localJobs_.pop_front();
    }
    out.swap(localDone_);
  }
  outstanding_ -= out.size();
  return out;
}

void SynthQueue::Finish() {
  Start();
#if NC_AUDIO_WORKER
  if (worker_) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty jobs_ is not enough: the last job leaves the deque before it is rendered, and busy_
    // covers that gap.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    return;
  }
#endif
  while (!localJobs_.empty()) {
    localDone_.push_back(Render(std::move(localJobs_.front())));
    localJobs_.pop_front();
  }
}

#if NC_AUDIO_WORKER
void SynthQueue::StartThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

void SynthQueue::Run() {
#if defined(__linux__)
  // Below the main thread: on a busy or single core the frames come first and the music
  // takes the time they leave (on Linux a thread has its own nice value).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Rendering runs unlocked, so Submit and Poll on the main thread don't wait for a whole clip.
    lock.unlock();
    Done d = Render(std::move(job));
    lock.lock();
    busy_ = false;
    done_.push_back(std::move(d));
    if (jobs_.empty()) idle_.notify_all();
  }
}
#endif

}  // namespace platform

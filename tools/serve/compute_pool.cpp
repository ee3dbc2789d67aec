/*
 * Runs jobs on a fixed set of threads while each caller blocks until its own job ends or a
 * deadline passes. Both sides share a bounded queue and the job's completion flag.
 */
#include "serve/compute_pool.h"

namespace tavrel_serve {

ComputePool::ComputePool(unsigned threads, std::size_t queueLength) : queueLength_(queueLength) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ComputePool::~ComputePool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a worker between testing and sleeping can't miss the wakeup.
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// The deadline includes time spent queued. A timed-out job still runs later, so what it captures
// must outlive this call.
JobResult ComputePool::run(std::function<void()> job, std::chrono::milliseconds deadline) {
  auto j = std::make_shared<Job>();
  j->work = std::move(job);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Running jobs don't count: with 4 busy threads and a queueLength of 2, the seventh job is
    // Busy.
    if (queue_.size() >= queueLength_) return JobResult::Busy;
    queue_.push_back(j);
  }
  ready_.notify_one();
  std::unique_lock<std::mutex> lock(j->mutex);
  return j->finished.wait_for(lock, deadline, [&] { return j->done; }) ? JobResult::Done
                                                                        : JobResult::TimedOut;
}

void ComputePool::work() {
  for (;;) {
    std::shared_ptr<Job> j;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, with nothing left to run
      j = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      j->work();
    } catch (...) {
      // A job reports its own failures; one that escapes must not end the worker.
    }
    {
      std::lock_guard<std::mutex> lock(j->mutex);
      j->done = true;
    }
    j->finished.notify_all();
  }
}

}  // namespace tavrel_serve

// The threads that compute responses, apart from the connections' threads: a job that runs past
// its deadline is answered for (504) while it finishes on its own, and when the queue is full
// a new job is refused at once (503), so no connection waits on a backlog without bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrel_serve {

enum class JobResult { Done, Busy, TimedOut };

class ComputePool {
 public:
  // `threads` workers; at most `queueLength` jobs waiting beyond those running.
  ComputePool(unsigned threads, std::size_t queueLength);
  ~ComputePool();
  ComputePool(const ComputePool&) = delete;
  ComputePool& operator=(const ComputePool&) = delete;

  // Runs `job` on a worker and waits for it until `deadline` after now. Done: `job` has
  // returned, and what it wrote is the caller's to read. Busy: the queue was full and it never
  // ran. TimedOut: it had not returned by then; it still runs to its end, so `job` must own
  // everything it writes (capture by value or by shared_ptr).
  JobResult run(std::function<void()> job, std::chrono::milliseconds deadline);

 private:
  struct Job {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
  };
  void work();

  std::size_t queueLength_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tavrel_serve

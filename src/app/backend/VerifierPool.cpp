/*
 * Runs replay verifications on worker threads that share one queue under one mutex. Submit adds a
 * job and wakes a worker, which verifies and calls back with the mutex released. The destructor
 * stops the workers before failing what is still queued.
 */
#include "app/backend/VerifierPool.hpp"

#include <algorithm>
#include <utility>

namespace backend {

VerifierPool::VerifierPool(ReplayVerifier verifier, size_t workers, size_t queueLength)
    : verifier_(std::move(verifier)), queueLength_(queueLength) {
  // A count of 0 still starts one worker.
  for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
    workers_.emplace_back([this] { Work(); });
}

VerifierPool::~VerifierPool() {
  std::deque<Job> left;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Emptied under the lock, so each job goes either to a worker or to the failures below.
    left.swap(jobs_);
  }
  wake_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
  ReplayVerifier::Verdict stopped;
  stopped.error = "the server stopped before the replay was verified";
  for (Job& job : left)
    job.done(stopped);
}

bool VerifierPool::Submit(std::string replay, Done done) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.size() >= queueLength_) return false;
    jobs_.push_back({std::move(replay), std::move(done)});
  }
  wake_.notify_one();
  return true;
}

size_t VerifierPool::queued() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

void VerifierPool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.done(verifier_.Verify(job.replay));
  }
}

}  // namespace backend

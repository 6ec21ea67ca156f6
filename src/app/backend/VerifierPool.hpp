#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/ReplayVerifier.hpp"

namespace backend {

// Replays verified on a few worker threads, each running one verifier child at a time, fed by a
// bounded queue: a replay that finds the queue full is refused at once (the caller answers "try
// later"), so that a burst of submissions costs memory for the queue's length and no more, and
// nothing else the server does waits for a verification.
class VerifierPool {
 public:
  using Done = std::function<void(const ReplayVerifier::Verdict&)>;

  VerifierPool(ReplayVerifier verifier, size_t workers, size_t queueLength);
  // Lets the verifications under way finish; those still queued end as failed.
  ~VerifierPool();
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // Queues the replay; `done` is called on a worker thread with its verdict. False, and `done` is
  // never called, when the queue is full.
  bool Submit(std::string replay, Done done);

  size_t queued() const;

 private:
  struct Job {
    std::string replay;
    Done done;
  };

  void Work();

  ReplayVerifier verifier_;
  size_t queueLength_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace backend

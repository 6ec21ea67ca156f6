/*
 * Runs requests one after another on a single thread fed from a mutex-guarded queue. Send adds
 * jobs and Run takes them from the front; the destructor sets a flag that ends Run and also
 * reaches the transport as its cancel signal.
 */
#include "services/net/HttpWorker.hpp"

namespace net {

HttpWorker::HttpWorker(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), thread_([this] { Run(); }) {}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void HttpWorker::Send(HttpRequest request, Done done) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back({std::move(request), std::move(done)});
  }
  wake_.notify_one();
}

size_t HttpWorker::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + busy_;
}

void HttpWorker::Run() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
    }
    HttpResponse response = transport_->Send(job.request, stopping_);
    // Called without the lock, so a callback may itself use Send or pending(). The busy count
    // falls only afterwards, so a job counts as pending until its callback has returned.
    if (!stopping_) job.done(std::move(response));
    std::lock_guard lock(mutex_);
    --busy_;
  }
}

}  // namespace net

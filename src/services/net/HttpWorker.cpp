#include "services/net/HttpWorker.hpp"

#include <chrono>
#include <string_view>

namespace net {

HttpWorker::HttpWorker(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), thread_([this] { Run(); }) {}

HttpWorker::~HttpWorker() {
  {
    // Set under the lock, so that Run cannot test the flag, miss the change and then sleep through
    // the wake-up. Dropped jobs never have their handlers called.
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

void HttpWorker::ServeLater(std::string standIn, std::shared_future<std::string> address) {
  std::lock_guard lock(mutex_);
  lateServers_.push_back({std::move(standIn), std::move(address)});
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
      // Counted under the same lock that removes the job, so that pending() cannot miss it in
      // between.
      ++busy_;
    }
    HttpResponse response;
    if (Resolve(job.request, response)) response = transport_->Send(job.request, stopping_);
    // Called without the lock, so that a handler may itself call Send.
    if (!stopping_) job.done(std::move(response));
    std::lock_guard lock(mutex_);
    --busy_;
  }
}

bool HttpWorker::Resolve(HttpRequest& request, HttpResponse& failed) {
  std::shared_future<std::string> address;
  size_t standInLength = 0;
  {
    std::lock_guard lock(mutex_);
    for (const LateServer& server : lateServers_) {
      const std::string_view url = request.url;
      const bool names = url.starts_with(server.standIn) &&
                         (url.size() == server.standIn.size() || url[server.standIn.size()] == '/');
      if (!names) continue;
      address = server.address;
      standInLength = server.standIn.size();
      break;
    }
  }
  if (!address.valid()) return true;
  // As on a slow network: the request waits, and the worker with it, until the server is up.
  while (address.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    if (stopping_) {
      failed.failure = "cancelled";
      return false;
    }
  }
  if (address.get().empty()) {
    failed.failure = "its server did not start";
    return false;
  }
  request.url = address.get() + request.url.substr(standInLength);
  return true;
}

}  // namespace net

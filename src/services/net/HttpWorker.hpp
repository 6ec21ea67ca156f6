#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "services/net/HttpTransport.hpp"

namespace net {

// One thread that carries requests to the network in the order they were given, so that the game's
// frame never waits on a server. Destruction cancels the request under way, drops the waiting
// ones and joins the thread.
class HttpWorker {
 public:
  // Called on the worker thread with the request's outcome.
  using Done = std::function<void(HttpResponse)>;

  explicit HttpWorker(std::unique_ptr<HttpTransport> transport);
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Send(HttpRequest request, Done done);
  // Requests given and not yet done.
  size_t pending() const;

 private:
  struct Job {
    HttpRequest request;
    Done done;
  };

  void Run();

  std::unique_ptr<HttpTransport> transport_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  size_t busy_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace net

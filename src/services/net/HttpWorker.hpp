#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  // Requests whose address starts with `standIn` wait here until `address` is given, then go there
  // (see Http::ServeLater).
  void ServeLater(std::string standIn, std::shared_future<std::string> address);
  // Requests given and not yet done.
  size_t pending() const;

 private:
  struct Job {
    HttpRequest request;
    Done done;
  };

  struct LateServer {
    std::string standIn;
    std::shared_future<std::string> address;
  };

  void Run();
  // Points a request at a late server's address once it is up; false, with `failed` saying why, when
  // the server did not come up or the worker is stopping meanwhile.
  bool Resolve(HttpRequest& request, HttpResponse& failed);

  std::unique_ptr<HttpTransport> transport_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<LateServer> lateServers_;
  size_t busy_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace net

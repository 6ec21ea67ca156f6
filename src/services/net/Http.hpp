#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subsystem.hpp"
#include "services/net/HttpRequest.hpp"

namespace engine {
class World;
}

namespace net {

class HttpTransport;
class HttpWorker;

// The world's one way to the network, shared by every outside-service client: requests go to one
// worker thread, and each answer is handed to the main-thread queue once it is in, so that it runs on
// the main thread at the start of a later frame than its request. Reached as world.Get<net::Http>().
class Http : public engine::Subsystem {
 public:
  // The settings key naming a certificate authority to trust besides the system's: that of a
  // self-hosted backend serving HTTPS. The clients that talk to it put it on their requests.
  static constexpr std::string_view kExtraAuthoritySetting = "backendCaFile";

  using Answer = std::function<void(const HttpResponse&)>;

  explicit Http(engine::World& world);
  // Over another transport (tests).
  Http(engine::World& world, std::unique_ptr<HttpTransport> transport);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  void Send(HttpRequest request, Answer answer);
  // The same, dropped when `addressee` is destroyed before the answer runs.
  void Send(HttpRequest request, engine::Ref<engine::Object> addressee, Answer answer);

  // A server of this run that is still starting (the bundled backend): a request whose address
  // starts with `standIn` waits on the worker until `address` is given and then goes to that address,
  // as a request over a slow network waits for its answer; when the server cannot start (an empty
  // address) the request fails as one that finds no server. The frame never waits for the start.
  void ServeLater(std::string standIn, std::shared_future<std::string> address);

  // Requests sent whose answers have not yet run.
  size_t inFlight() const;
  // Waits, up to `limit` of real time, until every request sent so far has its answer in, to be
  // handed over at the start of the next frame: a run that must replay exactly, whatever the
  // services' speed, calls it before each frame. False when the limit came first, or `giveUp` (asked
  // every fraction of a millisecond) said to stop waiting: a program told to quit does not wait on a
  // server that hangs.
  bool WaitForAnswers(std::chrono::milliseconds limit, const std::function<bool()>& giveUp = {}) const;

  engine::FrameOrder frameOrder() const override { return engine::FrameOrder::Services; }

 private:
  struct Finished {
    std::mutex mutex;
    std::vector<std::function<void()>> answers;
  };

  void BeginFrame(engine::World& world) override;

  std::shared_ptr<Finished> finished_ = std::make_shared<Finished>();
  size_t inFlight_ = 0;
  std::unique_ptr<HttpWorker> worker_;  // last: joined before the rest goes
};

}  // namespace net

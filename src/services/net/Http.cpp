/*
 * Carries an answer from the worker thread to the main thread in two steps. The worker's callback
 * wraps answer and response in a closure and appends it to the mutex-guarded list in finished_;
 * BeginFrame then moves the closures to the MainThreadQueue, which runs them. inFlight_ has no
 * lock, so Send belongs on the main thread.
 */
#include "services/net/Http.hpp"

#include <thread>

#include "engine/scene/MainThreadQueue.hpp"
#include "engine/scene/World.hpp"
#include "services/net/CurlTransport.hpp"
#include "services/net/HttpWorker.hpp"

namespace net {

Http::Http(engine::World& world) : Http(world, std::make_unique<CurlTransport>()) {}

Http::Http(engine::World&, std::unique_ptr<HttpTransport> transport)
    : worker_(std::make_unique<HttpWorker>(std::move(transport))) {}

Http::~Http() {
  worker_.reset();
}

void Http::Send(HttpRequest request, Answer answer) {
  ++inFlight_;
  // The worker holds the shared list, never this subsystem: it may finish after the world is gone.
  worker_->Send(std::move(request),
                [finished = finished_, answer = std::move(answer)](HttpResponse response) {
                  std::lock_guard lock(finished->mutex);
                  finished->answers.push_back([answer, response = std::move(response)] { answer(response); });
                });
}

void Http::Send(HttpRequest request, engine::Ref<engine::Object> addressee, Answer answer) {
  Send(std::move(request), [addressee, answer = std::move(answer)](const HttpResponse& response) {
    // Only the caller's answer is skipped for a destroyed addressee; this wrapper still runs, so
    // inFlight_ comes down all the same.
    if (addressee) answer(response);
  });
}

void Http::ServeLater(std::string standIn, std::shared_future<std::string> address) {
  worker_->ServeLater(std::move(standIn), std::move(address));
}

size_t Http::inFlight() const {
  return inFlight_;
}

bool Http::WaitForAnswers(std::chrono::milliseconds limit, const std::function<bool()>& giveUp) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Zero pending means the answers are in, not that they have run: inFlight_ stays up until the
  // queue runs them.
  while (worker_->pending() != 0) {
    if (std::chrono::steady_clock::now() >= deadline || (giveUp && giveUp())) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void Http::BeginFrame(engine::World& world) {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(finished_->mutex);
    // Swapping keeps the lock short, so the worker can add answers while these are posted.
    ready.swap(finished_->answers);
  }
  engine::MainThreadQueue& queue = world.Get<engine::MainThreadQueue>();
  for (std::function<void()>& answer : ready) {
    queue.Post([this, answer = std::move(answer)] {
      // Counted down first, so an answer that sends a follow-up takes the count from 1 to 0 and
      // back to 1.
      --inFlight_;
      answer();
    });
  }
}

}  // namespace net

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Where outside services hand their answers to the game. Anything may post, from any thread; the
// answers are run on the main thread at the start of the next frame (frame step 1), so an answer
// always arrives in a later frame than the request that caused it. An answer addressed to an
// object or component that has been destroyed meanwhile is dropped.
class MainThreadQueue : public Subsystem {
 public:
  MainThreadQueue() = default;
  explicit MainThreadQueue(World&) {}

  // The handle a request keeps for its addressee; take it on the main thread, when the request is
  // made, and post with it from anywhere.
  using Addressee = std::weak_ptr<detail::Anchor>;
  static Addressee AddressOf(const Object& addressee) { return addressee.anchor(); }

  void Post(std::function<void()> answer);
  void Post(Addressee addressee, std::function<void()> answer);

  void BeginFrame(World&) override;
  size_t pendingCount() const;

 private:
  struct Answer {
    std::weak_ptr<detail::Anchor> addressee;
    bool addressed;
    std::function<void()> run;
  };

  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
};

}  // namespace engine

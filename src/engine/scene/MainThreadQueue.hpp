#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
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

  void Post(std::function<void()> answer);
  // `addressee` is taken on the main thread, when the request is made; posting with it may happen
  // from anywhere.
  void Post(Ref<Object> addressee, std::function<void()> answer);

  size_t pendingCount() const;
  FrameOrder frameOrder() const override { return FrameOrder::Services; }

 private:
  struct Answer {
    Ref<Object> addressee;
    bool addressed;
    std::function<void()> run;
  };

  void BeginFrame(World&) override;

  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
};

}  // namespace engine

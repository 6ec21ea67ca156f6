#include "engine/scene/MainThreadQueue.hpp"

namespace engine {

void MainThreadQueue::Post(std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back({{}, false, std::move(answer)});
}

void MainThreadQueue::Post(Ref<Object> addressee, std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(addressee), true, std::move(answer)});
}

void MainThreadQueue::BeginFrame(World&) {
  std::vector<Answer> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(answers_);
  }
  // Answers posted while these run wait for the next frame.
  for (Answer& answer : ready) {
    if (answer.addressed && !answer.addressee) continue;
    answer.run();
  }
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

}  // namespace engine

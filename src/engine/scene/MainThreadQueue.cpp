#include "engine/scene/MainThreadQueue.hpp"

#include "engine/core/CallGuarded.hpp"

namespace engine {
namespace {

// Answers are game code: one that throws is an error line, and the answers after it still run.
std::function<void()> Guarded(std::function<void()> answer) {
  return [answer = std::move(answer)] {
    CallGuarded(answer, [] { return std::string("an answer of an outside service"); });
  };
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back({{}, false, Guarded(std::move(answer))});
}

void MainThreadQueue::Post(Ref<Object> addressee, std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(addressee), true, Guarded(std::move(answer))});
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

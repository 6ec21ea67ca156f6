#include "engine/scene/DelayedCalls.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {
void DelayedCalls::Add(const Behaviour& owner, double dueTime, std::function<void()> call) {
  calls_.push_back(Call{owner.anchor(), &owner, dueTime, nextOrder_++, std::move(call)});
}

void DelayedCalls::Cancel(const Behaviour& owner) {
  std::erase_if(calls_, [&](const Call& call) { return call.ownerIdentity == &owner; });
}

void DelayedCalls::RunDue(double now) {
  std::vector<Call> due;
  auto firstNotDue = std::stable_partition(
      calls_.begin(), calls_.end(), [&](const Call& call) { return now + Time::kTolerance < call.due; });
  std::move(firstNotDue, calls_.end(), std::back_inserter(due));
  calls_.erase(firstNotDue, calls_.end());
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Call& call : due) {
    const auto owner = call.owner.lock();
    if (owner && owner->object != nullptr) call.call();
  }
}

}  // namespace engine

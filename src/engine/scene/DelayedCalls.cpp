/*
 * Holds calls until their game time comes, then runs them guarded. RunDue moves the due calls into
 * a local list before running the first, so a call may add or cancel others without disturbing the
 * loop. Meanwhile running_ points at that list, which lets Cancel and Clear mark its entries.
 */
#include "engine/scene/DelayedCalls.hpp"

#include <algorithm>

#include "engine/core/CallGuarded.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

void DelayedCalls::Add(const Behaviour& owner, double dueTime, std::function<void()> call) {
  calls_.push_back(Call{owner, &owner, dueTime, nextOrder_++, std::move(call)});
}

void DelayedCalls::Cancel(const Behaviour& owner) {
  std::erase_if(calls_, [&](const Call& call) { return call.ownerIdentity == &owner; });
  // Marked, not erased: one of them may be the call running now.
  if (running_ == nullptr) return;
  for (Call& call : *running_) {
    if (call.ownerIdentity == &owner) call.cancelled = true;
  }
}

void DelayedCalls::Clear() {
  calls_.clear();
  if (running_ == nullptr) return;
  for (Call& call : *running_)
    call.cancelled = true;
}

std::vector<DelayedCalls::Call> DelayedCalls::TakeDue(double now) {
  std::vector<Call> due;
  // Calls not yet due move to the front and the due ones form the tail. The tolerance lets a call
  // run when `now` falls just short of its due time.
  auto firstNotDue = std::stable_partition(
      calls_.begin(), calls_.end(), [&](const Call& call) { return now + Time::kTolerance < call.due; });
  std::move(firstNotDue, calls_.end(), std::back_inserter(due));
  calls_.erase(firstNotDue, calls_.end());
  // The order number breaks ties, so calls due at the same time run in the order they were added.
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  return due;
}

void DelayedCalls::RunDue(double now) {
  std::vector<Call> due = TakeDue(now);
  // Kept and put back, so that a pass started from inside a call returns running_ to the outer
  // pass.
  std::vector<Call>* const outer = running_;
  running_ = &due;
  for (const Call& call : due) {
    // Checked just before each call: an earlier call of the pass may have cancelled it.
    if (!call.cancelled) Run(call);
  }
  running_ = outer;
}

void DelayedCalls::Run(const Call& call) {
  if (!call.owner) return;
  CallGuarded(call.call, [&] {
    // The call may have destroyed its owner, so this is tested again before ownerIdentity is
    // dereferenced.
    if (!call.owner) return std::string("a delayed call of a behaviour it destroyed");
    return "a delayed call of " + call.ownerIdentity->type().name() + " on " +
           call.ownerIdentity->sceneObject().name();
  });
}

}  // namespace engine

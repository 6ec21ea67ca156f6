#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"

namespace engine {

class Behaviour;

// Calls scheduled after some game time on behalf of a behaviour; a call whose owner has been
// destroyed by then is dropped.
class DelayedCalls {
 public:
  void Add(const Behaviour& owner, double dueTime, std::function<void()> call);
  // Drops the owner's calls, including those due in a pass that is running now (a call that cancels
  // its owner's others).
  void Cancel(const Behaviour& owner);
  // Runs every call due at `now`, earliest first; calls added meanwhile wait for the next pass.
  void RunDue(double now);
  size_t pendingCount() const { return calls_.size(); }
  void Clear();

 private:
  struct Call {
    Ref<const Behaviour> owner;
    const Behaviour* ownerIdentity;  // compared only, also once the owner is gone
    double due;
    uint64_t order;
    std::function<void()> call;
    bool cancelled = false;
  };
  std::vector<Call> TakeDue(double now);
  static void Run(const Call& call);

  std::vector<Call> calls_;
  std::vector<Call>* running_ = nullptr;  // the pass under way, so that a cancel reaches it
  uint64_t nextOrder_ = 0;
};

}  // namespace engine

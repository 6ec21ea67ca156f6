#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

class Behaviour;

// Calls scheduled after some game time on behalf of a behaviour; a call whose owner has been
// destroyed by then is dropped.
class DelayedCalls {
 public:
  void Add(const Behaviour& owner, double dueTime, std::function<void()> call);
  void Cancel(const Behaviour& owner);
  // Runs every call due at `now`, earliest first; calls added meanwhile wait for the next pass.
  void RunDue(double now);
  size_t pendingCount() const { return calls_.size(); }
  void Clear() { calls_.clear(); }

 private:
  struct Call {
    std::weak_ptr<detail::Anchor> owner;
    const Behaviour* ownerIdentity;
    double due;
    uint64_t order;
    std::function<void()> call;
  };
  std::vector<Call> calls_;
  uint64_t nextOrder_ = 0;
};

}  // namespace engine

#pragma once

#include <memory>
#include <utility>

#include "engine/core/Anchor.hpp"

namespace engine {

class Object;
namespace internal {
class Lifecycle;
}

// The root of everything a scene holds: scene objects and their components. Not copyable; copies
// of hierarchies are made with Instantiate, which knows which fields to copy.
class Object {
 public:
  Object() = default;
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True once the object has been destroyed (its handles then read empty).
  bool destroyed() const { return destroyed_; }

  // Made on first use: most objects are never the target of a handle.
  const detail::AnchorHold& anchor() const;
  // Whether a handle to the object was ever made (and so whether anything may refer to it).
  bool hasAnchor() const { return anchor_ != nullptr; }

 protected:
  // Cuts every handle loose; called by the world when destruction completes.
  void Detach();

 private:
  friend class internal::Lifecycle;
  mutable detail::AnchorHold anchor_;
  bool destroyed_ = false;
};

// Runs `call` (code that may destroy `object`: the handlers or event lists it notifies) and tells
// whether `object` is still alive afterwards, without touching it when it is not:
//
//   if (StillAliveAfter(*this, [&] { onClick.Invoke(); })) OnClick.Publish();
template <class Call>
bool StillAliveAfter(const Object& object, Call&& call) {
  const detail::AnchorHold anchor = object.anchor();
  std::forward<Call>(call)();
  return anchor->object != nullptr;
}

}  // namespace engine

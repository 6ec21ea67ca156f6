#pragma once

#include <memory>
#include <utility>

namespace engine {

class Object;
namespace internal {
class Lifecycle;
}

namespace detail {
// Shared by an object and every handle to it; cleared when the object is destroyed, so that a
// handle can tell a live target from a dead one without touching freed memory.
struct Anchor {
  Object* object;
  // While a hierarchy holding the object is being copied: the object's copy, so that a reference to
  // it is pointed at the copy in constant time. Empty at every other time.
  Object* copy = nullptr;
};
}  // namespace detail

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
  const std::shared_ptr<detail::Anchor>& anchor() const;
  // Whether a handle to the object was ever made (and so whether anything may refer to it).
  bool hasAnchor() const { return anchor_ != nullptr; }

 protected:
  // Cuts every handle loose; called by the world when destruction completes.
  void Detach();

 private:
  friend class internal::Lifecycle;
  mutable std::shared_ptr<detail::Anchor> anchor_;
  bool destroyed_ = false;
};

// Runs `call` (code that may destroy `object`: the handlers or event lists it notifies) and tells
// whether `object` is still alive afterwards, without touching it when it is not:
//
//   if (StillAliveAfter(*this, [&] { onClick.Invoke(); })) OnClick.Publish();
template <class Call>
bool StillAliveAfter(const Object& object, Call&& call) {
  const std::shared_ptr<detail::Anchor> anchor = object.anchor();
  std::forward<Call>(call)();
  return anchor->object != nullptr;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Assert.hpp"
#include "engine/core/Object.hpp"

namespace engine {

// A weak handle to a scene object or component. It reads as empty once its target has been
// destroyed, so a stale reference can never reach freed memory. Code keeps these, never raw pointers.
// Empty means one thing everywhere: no live target, whether the handle was never given one or its
// target has been destroyed since (it then also compares equal to Ref() and to nullptr).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): "no target" reads naturally as nullptr
  Ref(T& target) : anchor_(AnchorOf(target)) {}                      // NOLINT(google-explicit-constructor)
  Ref(T* target) : anchor_(target ? AnchorOf(*target) : nullptr) {}  // NOLINT(google-explicit-constructor)

  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : anchor_(other.anchor()) {}  // NOLINT(google-explicit-constructor)

  T* Get() const {
    if (!anchor_ || anchor_->object == nullptr) return nullptr;
    return static_cast<T*>(anchor_->object);
  }
  T* operator->() const {
    T* target = Get();
    ENGINE_ASSERT(target != nullptr, "test the handle (if (ref)) before using its target: it is empty");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset() { anchor_.reset(); }

  // True when both name the same live target, or neither has one.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return LiveTarget(anchor_) == LiveTarget(other.anchor());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  // A handle of a derived type, or empty when the target is not one.
  template <class U>
  Ref<U> As() const {
    if (T* target = Get()) {
      if (auto* derived = dynamic_cast<U*>(target)) return Ref<U>(*derived);
    }
    return Ref<U>();
  }

  // The shared part of the target, for the copier, which points references into a copy.
  const detail::AnchorHold& anchor() const { return anchor_; }
  // Rebinds from an anchor; used by the copier when it points references into a copy.
  static Ref FromAnchor(detail::AnchorHold anchor) {
    Ref ref;
    ref.anchor_ = std::move(anchor);
    return ref;
  }

 private:
  static const Object* LiveTarget(const detail::AnchorHold& anchor) {
    return anchor ? anchor->object : nullptr;
  }
  static detail::AnchorHold AnchorOf(T& target) {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs a scene object or component type");
    return static_cast<const Object&>(target).anchor();
  }

  detail::AnchorHold anchor_;
};

}  // namespace engine

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Object;

namespace detail {

// Shared by an object and every handle to it; cleared when the object is destroyed, so that a
// handle can tell a live target from a dead one without touching freed memory. It counts its
// holders itself (the object and each handle), so that it is one small block and a handle is one
// pointer; atomically, as a handle may be dropped on another thread (with a network answer).
struct Anchor {
  Object* object;
  // While a hierarchy holding the object is being copied: the object's copy, so that a reference to
  // it is pointed at the copy in constant time. Empty at every other time.
  Object* copy = nullptr;
  std::atomic<uint32_t> holders{0};
};

// One hold on an anchor: the anchor lives as long as anything holds it.
class AnchorHold {
 public:
  AnchorHold() = default;
  AnchorHold(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): no anchor reads naturally as nullptr
  // A new anchor for `object` (null: one that reads as destroyed from the start).
  static AnchorHold Make(Object* object) { return AnchorHold(new Anchor{object}); }

  AnchorHold(const AnchorHold& other) : anchor_(other.anchor_) { Take(); }
  AnchorHold(AnchorHold&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
  AnchorHold& operator=(const AnchorHold& other) {
    AnchorHold(other).Swap(*this);
    return *this;
  }
  AnchorHold& operator=(AnchorHold&& other) noexcept {
    AnchorHold(std::move(other)).Swap(*this);
    return *this;
  }
  ~AnchorHold() { Release(); }

  Anchor* get() const { return anchor_; }
  Anchor* operator->() const { return anchor_; }
  Anchor& operator*() const { return *anchor_; }
  explicit operator bool() const { return anchor_ != nullptr; }
  bool operator==(std::nullptr_t) const { return anchor_ == nullptr; }
  void reset() { AnchorHold().Swap(*this); }

 private:
  explicit AnchorHold(Anchor* anchor) : anchor_(anchor) { Take(); }
  void Swap(AnchorHold& other) noexcept { std::swap(anchor_, other.anchor_); }
  void Take() {
    if (anchor_ != nullptr) anchor_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() {
    // The last holder frees it; what the others did to it happens before.
    if (anchor_ != nullptr && anchor_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete anchor_;
  }

  Anchor* anchor_ = nullptr;
};

}  // namespace detail
}  // namespace engine

/*
 * Nulls the shared anchor when its object goes, so handles read empty.
 */
#include "engine/core/Object.hpp"

namespace engine {

Object::~Object() {
  if (anchor_) anchor_->object = nullptr;
}

const detail::AnchorHold& Object::anchor() const {
  // An anchor first made after Detach starts out null.
  if (!anchor_) anchor_ = detail::AnchorHold::Make(destroyed_ ? nullptr : const_cast<Object*>(this));
  return anchor_;
}

void Object::Detach() {
  destroyed_ = true;
  if (anchor_) anchor_->object = nullptr;
}

}  // namespace engine

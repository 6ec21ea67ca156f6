#include "engine/core/Object.hpp"

namespace engine {

Object::~Object() {
  if (anchor_) anchor_->object = nullptr;
}

const std::shared_ptr<detail::Anchor>& Object::anchor() const {
  if (!anchor_) {
    anchor_ = std::make_shared<detail::Anchor>(
        detail::Anchor{destroyed_ ? nullptr : const_cast<Object*>(this), nullptr});
  }
  return anchor_;
}

void Object::Detach() {
  destroyed_ = true;
  if (anchor_) anchor_->object = nullptr;
}

}  // namespace engine

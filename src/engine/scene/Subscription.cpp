/*
 * Links a behaviour's subscriptions into a list and moves each handler in and out of its event,
 * with added_ making repeated calls to Add or Remove harmless.
 */
#include "engine/scene/Subscription.hpp"

namespace engine {

Subscription::Target::~Target() = default;

Subscription::Subscription(Behaviour& subscriber) : subscriber_(subscriber) {
  // Appended, so that the subscriber adds its handlers in the order its members are declared.
  Subscription** slot = &subscriber_.subscriptions_;
  while (*slot != nullptr)
    slot = &(*slot)->next_;
  *slot = this;
}

Subscription::~Subscription() {
  Remove();
  for (Subscription** slot = &subscriber_.subscriptions_; *slot != nullptr; slot = &(*slot)->next_) {
    if (*slot == this) {
      *slot = next_;
      break;
    }
  }
}

void Subscription::Unfollow() {
  Remove();
  target_.reset();
}

void Subscription::Add() {
  if (added_ || !target_) return;
  target_->Add(*this);
  added_ = true;
}

void Subscription::Remove() {
  if (!added_) return;
  target_->Remove(*this);
  added_ = false;
}

void Subscription::EventGone() noexcept {
  // Cleared without calling Remove, because the event is going away and the target refers to it.
  added_ = false;
  target_.reset();
}

}  // namespace engine

#pragma once

#include "engine/core/HandlerList.hpp"

namespace engine {

// An event held by one object, such as a health component's death notification. Its owner class
// publishes it; everyone else may only add and remove handlers. A behaviour follows it with a
// Subscription member:
//
//   engine::Event<CharacterHealth> OnDead;                       // in CharacterHealth
//   OnDead.Publish();                                            // only CharacterHealth can
//   death.Follow(health->OnDead, &EnemyEvents::OnDeathHandler);  // a subscriber, in OnCreate
template <class Owner, class... Args>
class Event : public detail::HandlerList<Args...> {
 private:
  friend Owner;
  using detail::HandlerList<Args...>::Publish;
};

}  // namespace engine

#pragma once

#include "engine/core/HandlerList.hpp"

namespace engine {

// An event held by one object, such as a health component's death notification. Subscribers add
// their handler when enabled and remove it when disabled:
//
//   health->OnDeath.Add(this, &EnemyEvents::OnDeathHandler);
template <class... Args>
class Event : public detail::HandlerList<Args...> {};

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "engine/core/HandlerList.hpp"

namespace engine {

namespace detail {
class StaticEventBase {
 public:
  virtual ~StaticEventBase();
  virtual std::vector<std::string> StillSubscribed() const = 0;
};
void RegisterStaticEvent(StaticEventBase& event);
void UnregisterStaticEvent(StaticEventBase& event);
}  // namespace detail

// A process-wide event, declared as a static member of the class that publishes it; only that class
// publishes, everyone else may only add and remove handlers (a behaviour through a Subscription):
//
//   static inline engine::StaticEvent<LevelManager, LevelStates> OnLevelStateChange;
//
// Every static event is known to StaticEvents, which checks at teardown that all are empty again.
template <class Owner, class... Args>
class StaticEvent : public detail::HandlerList<Args...>, private detail::StaticEventBase {
 public:
  StaticEvent() { detail::RegisterStaticEvent(*this); }
  ~StaticEvent() override { detail::UnregisterStaticEvent(*this); }

 private:
  friend Owner;
  using detail::HandlerList<Args...>::Publish;
  std::vector<std::string> StillSubscribed() const override { return this->handlerTypes(); }
};

// The teardown check over every static event of the process.
class StaticEvents {
 public:
  // The class names of handlers still subscribed to some static event.
  static std::vector<std::string> StillSubscribed();
  static bool AllEmpty() { return StillSubscribed().empty(); }
};

}  // namespace engine

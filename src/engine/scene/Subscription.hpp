#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Assert.hpp"
#include "engine/core/HandlerList.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// One handler of a behaviour on an event (static or instance), added while the behaviour is live
// (enabled, on an object active in the hierarchy) and removed when it stops being so and when it is
// destroyed: a member does what an add in OnEnable and a remove in OnDisable did by hand.
//
//   engine::Subscription playerDied{*this, PlayerEvents::OnPlayerDead, &LevelManager::PlayerDiedHandler};
//
// An event known only later (the death notification of a component found in OnCreate) is followed
// then; following another event leaves the first:
//
//   engine::Subscription death{*this};
//   void OnCreate() override { if (health) death.Follow(health->OnDead, &EnemyEvents::OnDeathHandler); }
//
// The handler goes in just before OnEnable and out just before OnDisable, so it is never called on a
// behaviour that is not live. An event that goes away first (its component destroyed) ends the
// subscription quietly.
class Subscription : private detail::HandlerLink {
 public:
  explicit Subscription(Behaviour& subscriber);
  template <class S, class T, class... Args>
  Subscription(S& subscriber, detail::HandlerList<Args...>& event, void (T::*handler)(Args...))
      : Subscription(static_cast<Behaviour&>(subscriber)) {
    static_assert(std::is_base_of_v<T, S>, "the handler must be a member function of the subscriber");
    FollowWith(static_cast<T&>(subscriber), event, handler);
  }
  ~Subscription();
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // From now on adds `handler` of the subscriber to `event` (at once when the subscriber is live).
  template <class T, class... Args>
  void Follow(detail::HandlerList<Args...>& event, void (T::*handler)(Args...)) {
    T* self = dynamic_cast<T*>(&subscriber_);
    ENGINE_ASSERT(self != nullptr, "follow with a member function of the subscribing behaviour's own class");
    if (self != nullptr) FollowWith(*self, event, handler);
  }
  // Follows nothing from now on.
  void Unfollow();
  // Whether the handler is in the event's list now.
  bool added() const { return added_; }

 private:
  friend class Behaviour;

  struct Target {
    virtual ~Target();
    virtual void Add(detail::HandlerLink& link) = 0;
    virtual void Remove(const detail::HandlerLink& link) = 0;
  };
  template <class T, class... Args>
  struct TargetOf final : Target {
    TargetOf(detail::HandlerList<Args...>& e, T& o, void (T::*h)(Args...))
        : event(e), object(o), handler(h) {}
    void Add(detail::HandlerLink& link) override { event.Insert(&object, handler, &link); }
    void Remove(const detail::HandlerLink& link) override { event.RemoveLinked(link); }
    detail::HandlerList<Args...>& event;
    T& object;
    void (T::*handler)(Args...);
  };

  template <class T, class... Args>
  void FollowWith(T& self, detail::HandlerList<Args...>& event, void (T::*handler)(Args...)) {
    Unfollow();
    target_ = std::make_unique<TargetOf<T, Args...>>(event, self, handler);
    if (subscriber_.isActiveAndEnabled()) Add();
  }
  void Add();
  void Remove();
  void EventGone() noexcept override;

  Behaviour& subscriber_;  // the behaviour this is a member of
  std::unique_ptr<Target> target_;
  bool added_ = false;
  Subscription* next_ = nullptr;  // the subscriber's next subscription, in the order they were made
};

}  // namespace engine

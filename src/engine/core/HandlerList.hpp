#pragma once

#include <array>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Assert.hpp"
#include "engine/core/CallGuarded.hpp"
#include "engine/core/TypeName.hpp"

namespace engine {

class Subscription;

namespace detail {

// The side of a subscription that an event tells when it goes away first (the component holding it
// destroyed), so that the subscription never reaches a list that no longer exists.
class HandlerLink {
 public:
  virtual void EventGone() noexcept = 0;

 protected:
  virtual ~HandlerLink();
};

// The ordered multicast list behind static and instance events. A handler is an object and one of
// its member functions; the same pair may be added more than once and is then called once per
// addition. Anyone may add and remove; only the event's owner publishes (Event, StaticEvent).
//
// Publishing calls the handlers in the order they were added. A handler added during a publication
// is not called by it; one removed during a publication is not called after its removal; a handler
// may publish (this or another event) inside a publication. A handler that throws becomes an error
// line, and the handlers after it are still called.
template <class... Args>
class HandlerList {
 public:
  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  ~HandlerList() {
    for (const Entry& entry : entries_) {
      if (!entry.removed && entry.link != nullptr) entry.link->EventGone();
    }
  }

  template <class T>
  void Add(T* object, void (T::*handler)(Args...)) {
    Insert(object, handler, nullptr);
  }

  // Removes the most recent occurrence of the pair; a pair that is not there is ignored. Handlers
  // that a Subscription added are its own to remove.
  template <class T>
  void Remove(T* object, void (T::*handler)(Args...)) {
    const Key key = KeyOf(handler);
    for (size_t i = entries_.size(); i-- > 0;) {
      const Entry& entry = entries_[i];
      if (entry.removed || entry.link != nullptr || entry.object != object || entry.call != &Call<T> ||
          entry.key != key) {
        continue;
      }
      Erase(i);
      return;
    }
  }

  size_t handlerCount() const {
    size_t count = 0;
    for (const Entry& entry : entries_)
      count += entry.removed ? 0 : 1;
    return count;
  }
  bool empty() const { return handlerCount() == 0; }

  // The class names of the handlers still in the list, for teardown reports.
  std::vector<std::string> handlerTypes() const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_) {
      if (!entry.removed) names.emplace_back(entry.type->name());
    }
    return names;
  }

 protected:
  void Publish(Args... args) {
    ++publishing_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      // Copied out first: a handler may add entries and so move the list.
      const Entry entry = entries_[i];
      if (entry.removed) continue;
      CallGuarded([&] { entry.call(entry.object, entry.key, args...); },
                  [&] { return "a handler of " + ReadableTypeName(entry.type->name()) + " on an event"; });
    }
    if (--publishing_ == 0 && holes_) {
      std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
      holes_ = false;
    }
  }

 private:
  friend class engine::Subscription;

  // A member function pointer, kept as bytes so that handlers of every class share one list.
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Entry {
    void* object;
    Key key;
    void (*call)(void*, const Key&, Args...);
    const std::type_info* type;
    HandlerLink* link;  // the subscription that added it, if one did
    bool removed;
  };

  template <class T>
  void Insert(T* object, void (T::*handler)(Args...), HandlerLink* link) {
    ENGINE_ASSERT(object != nullptr, "add a handler of a live object (pass this)");
    ENGINE_ASSERT(handler != nullptr, "add a handler that names a member function");
    entries_.push_back(Entry{object, KeyOf(handler), &Call<T>, &typeid(T), link, false});
  }

  void RemoveLinked(const HandlerLink& link) {
    for (size_t i = entries_.size(); i-- > 0;) {
      if (!entries_[i].removed && entries_[i].link == &link) {
        Erase(i);
        return;
      }
    }
  }

  void Erase(size_t i) {
    if (publishing_ > 0) {
      entries_[i].removed = true;
      holes_ = true;
    } else {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  template <class T>
  static Key KeyOf(void (T::*handler)(Args...)) {
    static_assert(sizeof(handler) <= sizeof(Key));
    Key key{};
    std::memcpy(key.data(), &handler, sizeof(handler));
    return key;
  }

  template <class T>
  static void Call(void* object, const Key& key, Args... args) {
    void (T::*handler)(Args...);
    std::memcpy(&handler, key.data(), sizeof(handler));
    (static_cast<T*>(object)->*handler)(args...);
  }

  std::vector<Entry> entries_;
  int publishing_ = 0;
  bool holes_ = false;
};

}  // namespace detail
}  // namespace engine

#pragma once

#include <array>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine::detail {

// The ordered multicast list behind static and instance events. A handler is an object and one of
// its member functions; the same pair may be added more than once and is then called once per
// addition.
//
// Publishing calls the handlers in the order they were added. A handler added during a publication
// is not called by it; one removed during a publication is not called after its removal; a handler
// may publish (this or another event) inside a publication.
template <class... Args>
class HandlerList {
 public:
  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  template <class T>
  void Add(T* object, void (T::*handler)(Args...)) {
    entries_.push_back(Entry{object, KeyOf(handler), &Call<T>, &typeid(T), false});
  }

  // Removes the most recent occurrence of the pair; a pair that is not there is ignored.
  template <class T>
  void Remove(T* object, void (T::*handler)(Args...)) {
    const Key key = KeyOf(handler);
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& entry = entries_[i];
      if (entry.removed || entry.object != object || entry.call != &Call<T> || entry.key != key) continue;
      if (publishing_ > 0) {
        entry.removed = true;
        holes_ = true;
      } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  void Publish(Args... args) {
    ++publishing_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      // Copied out first: a handler may add entries and so move the list.
      const Entry entry = entries_[i];
      if (!entry.removed) entry.call(entry.object, entry.key, args...);
    }
    if (--publishing_ == 0 && holes_) {
      std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
      holes_ = false;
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

 private:
  // A member function pointer, kept as bytes so that handlers of every class share one list.
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Entry {
    void* object;
    Key key;
    void (*call)(void*, const Key&, Args...);
    const std::type_info* type;
    bool removed;
  };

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

}  // namespace engine::detail

/*
 * Keeps a mutex-guarded list of the static events that exist, filled and emptied by their
 * constructors and destructors. The teardown check walks it and gathers one readable class name
 * per remaining handler, duplicates included.
 */
#include <algorithm>
#include <mutex>

#include "engine/core/StaticEvent.hpp"
#include "engine/core/TypeName.hpp"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<detail::StaticEventBase*> events;
};

Registry& TheRegistry() {
  // The first event to register builds this inside its own constructor, so it is destroyed after
  // the static events that use it.
  static Registry registry;
  return registry;
}

}  // namespace

namespace detail {

StaticEventBase::~StaticEventBase() = default;

void RegisterStaticEvent(StaticEventBase& event) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.events.push_back(&event);
}

void UnregisterStaticEvent(StaticEventBase& event) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase(registry.events, &event);
}

}  // namespace detail

std::vector<std::string> StaticEvents::StillSubscribed() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  for (const detail::StaticEventBase* event : registry.events) {
    for (const std::string& name : event->StillSubscribed())
      names.push_back(ReadableTypeName(name.c_str()));
  }
  return names;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class TypeInfo;

namespace internal {

// Components of a world by type, in creation order, so that finding the first component of a type
// does not walk every object. A component is listed under its own type and under each of its bases
// up to, but not including, the engine's own Component and Behaviour.
class ComponentRegistry {
 public:
  void Add(Component& component);
  void Remove(Component& component);

  // The first listed component of `type` (or derived) whose object is active in the hierarchy.
  Component* FindFirst(const TypeInfo& type) const;

  template <class Visit>
  void ForEach(const TypeInfo& type, Visit&& visit) const;

 private:
  struct Entry {
    uint64_t serial;
    Component* component;       // null once removed
    const SceneObject* object;  // the component's object, read by every lookup
  };
  struct Bucket {
    std::vector<Entry> entries;
    size_t removed = 0;
  };

  template <class Visit>
  static void ForEachListedType(const Component& component, Visit&& visit);
  Bucket* BucketFor(const TypeInfo& type);
  const Bucket* BucketFor(const TypeInfo& type) const;

  std::vector<Bucket> buckets_;  // by type id
};

template <class Visit>
void ComponentRegistry::ForEach(const TypeInfo& type, Visit&& visit) const {
  const Bucket* bucket = BucketFor(type);
  if (bucket == nullptr) return;
  for (const Entry& entry : bucket->entries) {
    if (entry.component != nullptr) visit(*entry.component);
  }
}

}  // namespace internal
}  // namespace engine

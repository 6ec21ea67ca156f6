/*
 * Lookups read a single bucket, indexed by type id, because Add puts an entry in the bucket of
 * every listed base as well. Remove finds those entries by serial and leaves holes that lookups
 * skip. The serial must therefore be set before Add and stay unchanged until Remove is done.
 */
#include "engine/scene/internal/ComponentRegistry.hpp"

#include <algorithm>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::internal {

ComponentRegistry::Bucket* ComponentRegistry::BucketFor(const TypeInfo& type) {
  // Growing may move the buckets, so a returned pointer holds only until the next growth.
  if (type.id() >= buckets_.size()) buckets_.resize(type.id() + 1);
  return &buckets_[type.id()];
}

const ComponentRegistry::Bucket* ComponentRegistry::BucketFor(const TypeInfo& type) const {
  return type.id() < buckets_.size() ? &buckets_[type.id()] : nullptr;
}

template <class Visit>
void ComponentRegistry::ForEachListedType(const Component& component, Visit&& visit) {
  // Nobody looks for "any component" or "any behaviour"; leaving them out halves the bookkeeping.
  static const TypeInfo& componentType = TypeOf<Component>();
  static const TypeInfo& behaviourType = TypeOf<Behaviour>();
  for (const TypeInfo* type = &component.type(); type != nullptr; type = type->base()) {
    // For C deriving from B, itself deriving from Behaviour, visit gets C and then B.
    if (type == &componentType || type == &behaviourType) break;
    visit(*type);
  }
}

void ComponentRegistry::Add(Component& component) {
  ForEachListedType(component, [&](const TypeInfo& type) {
    BucketFor(type)->entries.push_back({component.serial_, &component, &component.sceneObject()});
  });
}

void ComponentRegistry::Remove(Component& component) {
  ForEachListedType(component, [&](const TypeInfo& type) {
    Bucket& bucket = *BucketFor(type);
    // Serials grow with creation, so each bucket is sorted by them.
    auto it = std::lower_bound(bucket.entries.begin(), bucket.entries.end(), component.serial_,
                               [](const Entry& entry, uint64_t serial) { return entry.serial < serial; });
    // Leaves the lambda only; the walk goes on to the base types.
    if (it == bucket.entries.end() || it->component != &component) return;
    // The serial stays in the hole, so the bucket remains sorted.
    it->component = nullptr;
    // Holes are squeezed out once they are half the bucket, keeping removal cheap on average.
    if (++bucket.removed * 2 > bucket.entries.size()) {
      std::erase_if(bucket.entries, [](const Entry& entry) { return entry.component == nullptr; });
      bucket.removed = 0;
    }
  });
}

Component* ComponentRegistry::FindFirst(const TypeInfo& type) const {
  const Bucket* bucket = BucketFor(type);
  if (bucket == nullptr) return nullptr;
  for (const Entry& entry : bucket->entries) {
    if (entry.component != nullptr && entry.object->activeInHierarchy()) return entry.component;
  }
  return nullptr;
}

}  // namespace engine::internal

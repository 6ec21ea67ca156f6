/*
 * Finds a rig's bones by searching its bindings in order, and keeps a separate map for each kind
 * of parameter plus a set of raised triggers. Because the maps are separate, one name can hold a
 * float, a bool and an integer at once.
 */
#include "engine/animation/Animator.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

namespace engine {
namespace {

template <class Map, class V>
void Store(Map& parameters, std::string_view name, V value) {
  // Looking first means a std::string is built only when the name is new.
  auto found = parameters.find(name);
  if (found != parameters.end()) {
    found->second = value;
  } else {
    parameters.emplace(std::string(name), value);
  }
}

template <class Map>
auto Read(const Map& parameters, std::string_view name) {
  auto found = parameters.find(name);
  // An unset name gives the value-initialised type and is not added to the map.
  return found != parameters.end() ? found->second : typename Map::mapped_type{};
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator, Behaviour>& t) {
  t.Field("bones", &Animator::bones);
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  for (const BoneBinding& binding : bones) {
    // The search ends at the first match even if its transform is gone; a later binding of the
    // same bone is not tried.
    if (binding.bone == bone) return binding.transform.Get();
  }
  return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
  Store(floats_, name, value);
}

float Animator::GetFloat(std::string_view name) const {
  return Read(floats_, name);
}

void Animator::SetBool(std::string_view name, bool value) {
  Store(bools_, name, value);
}

bool Animator::GetBool(std::string_view name) const {
  return Read(bools_, name);
}

void Animator::SetInteger(std::string_view name, int32_t value) {
  Store(integers_, name, value);
}

int32_t Animator::GetInteger(std::string_view name) const {
  return Read(integers_, name);
}

void Animator::SetTrigger(std::string_view name) {
  // Triggers are not counted: set twice, one reset still clears it.
  if (triggers_.find(name) == triggers_.end()) triggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
  auto found = triggers_.find(name);
  if (found != triggers_.end()) triggers_.erase(found);
}

bool Animator::GetTrigger(std::string_view name) const {
  // Reading leaves the trigger set.
  return triggers_.find(name) != triggers_.end();
}

}  // namespace engine

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {

class Component;
class SceneObject;

namespace detail {

// A reference by id ("enemy" or {"ref": "enemy"}); null for a null value.
bool ReadObjectRef(const nlohmann::json& value, SceneObject*& out, LoadContext& context);
void WriteObjectRef(nlohmann::json& out, const SceneObject* object);
// The first component of the object that is `type` or derived from it; reports when there is none.
Component* FindComponentFor(SceneObject& object, const TypeInfo& type, LoadContext& context);
SceneObject& ObjectOf(Component& component);
const SceneObject* ObjectOf(const Component* component);

}  // namespace detail

// A reference into the scene: copies point into the copied hierarchy where the original did; a
// content file names the target object by its id.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr FieldKind kind =
      std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static void Copy(const Ref<T>& source, Ref<T>& target, const RefRemap& remap) {
    // An empty source maps to empty (no anchor, or a dead one that reads empty as well).
    target = Ref<T>::FromAnchor(remap.Map(source.anchor()));
  }
  static bool Read(const nlohmann::json& value, Ref<T>& out, LoadContext& context) {
    SceneObject* object = nullptr;
    if (!detail::ReadObjectRef(value, object, context)) return false;
    if (object == nullptr) {
      out = Ref<T>();
      return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = Ref<T>(*object);
    } else {
      Component* component = detail::FindComponentFor(*object, TypeOf<T>(), context);
      if (component == nullptr) return false;
      out = Ref<T>(static_cast<T*>(component));
    }
    return true;
  }
  static void Write(const Ref<T>& value, nlohmann::json& out) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      detail::WriteObjectRef(out, value.Get());
    } else {
      detail::WriteObjectRef(out, detail::ObjectOf(static_cast<const Component*>(value.Get())));
    }
  }
};

}  // namespace engine

/*
 * Supports the reference field codec: an id in JSON becomes a scene object through the load
 * context, and a component is then picked from that object by type. Null is a valid reference, so
 * success is told by the return value and not by the pointer.
 */
#include "engine/scene/RefCodec.hpp"

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::detail {

using nlohmann::json;

bool ReadObjectRef(const json& value, SceneObject*& out, LoadContext& context) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  const json* id = &value;
  // An object without "ref" leaves `id` on the value itself, which then fails the string check
  // below.
  if (value.is_object() && value.contains("ref")) id = &value["ref"];
  if (!Expect(id->is_string(), "the id of an object (\"id\" or {\"ref\": \"id\"}) or null", value, context)) {
    return false;
  }
  out = context.FindObject(id->get<std::string>());
  return out != nullptr;
}

void WriteObjectRef(json& out, const SceneObject* object) {
  if (object == nullptr) {
    out = nullptr;
  } else {
    out = {{"object", object->name()}};
  }
}

Component* FindComponentFor(SceneObject& object, const TypeInfo& type, LoadContext& context) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    if (object.component(i).type().IsA(type)) return &object.component(i);
  }
  context.Fail("object '" + object.name() + "' has no " + type.name());
  return nullptr;
}

SceneObject& ObjectOf(Component& component) {
  return component.sceneObject();
}

// Takes a pointer so that an empty component reference passes through as null, which
// WriteObjectRef writes as JSON null.
const SceneObject* ObjectOf(const Component* component) {
  return component != nullptr ? &component->sceneObject() : nullptr;
}

}  // namespace engine::detail

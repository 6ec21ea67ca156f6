#include "engine/content/HierarchyLoader.hpp"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.hpp"
#include "engine/scene/HierarchyCopier.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Access.hpp"

namespace engine {
namespace {

using nlohmann::json;

}  // namespace

HierarchyLoader::HierarchyLoader(World& world, std::filesystem::path file)
    : ContentContext(world, std::move(file)) {}

std::string HierarchyLoader::Label(const SceneObject& object) {
  return "'" + object.name() + "'";
}

SceneObject* HierarchyLoader::FindObject(std::string_view id) {
  auto found = ids_.find(id);
  if (found != ids_.end()) return found->second;
  Fail("no object has the id '" + std::string(id) + "'");
  return nullptr;
}

std::vector<std::unique_ptr<SceneObject>> HierarchyLoader::BuildAll(const json& document, Scene& scene) {
  ids_.clear();
  pending_.clear();
  std::vector<std::unique_ptr<SceneObject>> roots;
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    Fail("expected {\"objects\": [...]} at the top of the file");
    return roots;
  }
  for (const json& entry : document["objects"]) {
    if (std::unique_ptr<SceneObject> root = Build(entry, scene, nullptr)) roots.push_back(std::move(root));
  }
  ReadPendingFields();
  return roots;
}

std::vector<SceneObject*> HierarchyLoader::BuildScene(const json& document, Scene& scene) {
  std::vector<std::unique_ptr<SceneObject>> built = BuildAll(document, scene);
  std::vector<SceneObject*> roots;
  for (auto& root : built)
    roots.push_back(&internal::Access::Place(std::move(root), scene, nullptr));
  internal::Access::Awaken(world(), roots);
  ids_.clear();
  return roots;
}

SceneObject* HierarchyLoader::BuildTemplate(const json& document) {
  Scene& store = world().templateStore();
  std::vector<std::unique_ptr<SceneObject>> built = BuildAll(document, store);
  if (built.size() != 1) {
    SetObject("");
    Fail("a template file holds exactly one object, this one holds " + std::to_string(built.size()));
    return nullptr;
  }
  SceneObject& root = internal::Access::Place(std::move(built.front()), store, nullptr);
  internal::Access::Awaken(world(), {&root});
  ids_.clear();
  return &root;
}

std::unique_ptr<SceneObject> HierarchyLoader::Build(const json& entry, Scene& scene, SceneObject* parent) {
  SetComponent("");
  if (!entry.is_object()) {
    SetObject("");
    Fail("expected an object, got " + std::string(entry.type_name()));
    return nullptr;
  }
  if (entry.contains("template")) return BuildInstance(entry, scene, parent);

  const std::string name =
      entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "Object";
  std::unique_ptr<SceneObject> object = internal::Access::NewObject(world(), scene, name, parent);
  SetObject(Label(*object));
  if (const auto unknown =
          detail::UnknownKeys(entry, {"id", "name", "tag", "active", "transform", "components", "children"});
      !unknown.empty()) {
    Fail("unknown key '" + unknown.front() + "'");
  }
  ReadCommon(entry, *object);
  if (entry.contains("components")) BuildComponents(entry["components"], *object);
  if (entry.contains("children")) {
    if (entry["children"].is_array()) {
      for (const json& child : entry["children"]) {
        if (std::unique_ptr<SceneObject> built = Build(child, scene, object.get())) {
          internal::Access::AddChild(*object, std::move(built));
        }
      }
    } else {
      SetObject(Label(*object));
      Fail("\"children\" must be an array of objects");
    }
  }
  return object;
}

std::unique_ptr<SceneObject> HierarchyLoader::BuildInstance(const json& entry, Scene& scene,
                                                            SceneObject* parent) {
  SetObject(entry.contains("id") ? "with id " + entry["id"].dump() : std::string("(template instance)"));
  if (const auto unknown =
          detail::UnknownKeys(entry, {"template", "id", "name", "tag", "active", "transform", "overrides"});
      !unknown.empty()) {
    Fail("unknown key '" + unknown.front() +
         "' (a template instance takes name, tag, active, transform and overrides)");
  }
  if (!entry["template"].is_string()) {
    Fail("\"template\" needs a resources path");
    return nullptr;
  }
  TemplateRef original = world().Get<Resources>().LoadTemplate(entry["template"].get<std::string>(), this);
  if (!original.assigned()) return nullptr;
  HierarchyCopier copier(world());
  std::unique_ptr<SceneObject> instance = copier.Copy(*original.Get(), scene, parent);
  SetObject(Label(*instance));
  ReadCommon(entry, *instance);
  if (entry.contains("overrides")) ReadOverrides(entry["overrides"], *instance);
  return instance;
}

void HierarchyLoader::ReadCommon(const json& entry, SceneObject& object) {
  if (entry.contains("name")) {
    if (entry["name"].is_string()) {
      object.SetName(entry["name"].get<std::string>());
      SetObject(Label(object));
    } else {
      Fail("\"name\" must be a string");
    }
  }
  if (entry.contains("tag")) {
    if (entry["tag"].is_string()) {
      object.SetTag(entry["tag"].get<std::string>());
    } else {
      Fail("\"tag\" must be a string");
    }
  }
  if (entry.contains("active")) {
    if (entry["active"].is_boolean()) {
      internal::Access::SetActiveSelf(object, entry["active"].get<bool>());
    } else {
      Fail("\"active\" must be true or false");
    }
  }
  if (entry.contains("transform")) ReadTransform(entry["transform"], object.transform());
  RememberId(entry, object);
}

void HierarchyLoader::RememberId(const json& entry, SceneObject& object) {
  if (!entry.contains("id")) return;
  if (!entry["id"].is_string()) {
    Fail("\"id\" must be a string");
    return;
  }
  const std::string id = entry["id"].get<std::string>();
  if (!ids_.emplace(id, &object).second) Fail("the id '" + id + "' is used twice; the first object keeps it");
}

void HierarchyLoader::ReadTransform(const json& value, Transform& transform) {
  FieldPathScope scope(*this, "transform");
  if (!value.is_object()) {
    Fail("expected {\"position\", \"rotation\", \"scale\"}");
    return;
  }
  for (const auto& [key, part] : value.items()) {
    FieldPathScope partScope(*this, key);
    if (key == "position") {
      glm::vec3 position = transform.localPosition();
      if (FieldCodec<glm::vec3>::Read(part, position, *this)) transform.SetLocalPosition(position);
    } else if (key == "rotation") {
      glm::quat rotation = transform.localRotation();
      if (FieldCodec<glm::quat>::Read(part, rotation, *this)) transform.SetLocalRotation(rotation);
    } else if (key == "scale") {
      glm::vec3 scale = transform.localScale();
      if (FieldCodec<glm::vec3>::Read(part, scale, *this)) transform.SetLocalScale(scale);
    } else {
      Fail("unknown part of a transform");
    }
  }
}

void HierarchyLoader::BuildComponents(const json& list, SceneObject& object) {
  if (!list.is_array()) {
    Fail("\"components\" must be an array");
    return;
  }
  for (const json& entry : list) {
    SetComponent("");
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Fail("a component needs {\"type\": name, \"fields\": {...}}");
      continue;
    }
    const std::string typeName = entry["type"].get<std::string>();
    SetComponent(typeName);
    if (const auto unknown = detail::UnknownKeys(entry, {"type", "fields"}); !unknown.empty()) {
      Fail("unknown key '" + unknown.front() + "' of a component");
    }
    const TypeInfo* type = world().Get<TypeRegistry>().Find(typeName);
    if (type == nullptr || !type->isComponent()) {
      Fail(type == nullptr ? "unknown component type" : "not a component type");
      continue;
    }
    if (type == &TypeOf<Transform>()) {
      Fail("every object has its transform already; give it as \"transform\"");
      continue;
    }
    std::unique_ptr<Component> made = type->CreateComponent();
    if (!made) {
      Fail("cannot be made by itself (abstract)");
      continue;
    }
    Component& component = internal::Access::AddComponent(object, std::move(made), *type);
    if (entry.contains("fields")) pending_.push_back({&component, &entry["fields"], Label(object)});
  }
  SetComponent("");
}

void HierarchyLoader::ReadOverrides(const json& overrides, SceneObject& object) {
  if (!overrides.is_object()) {
    Fail("\"overrides\" must map component type names to field values");
    return;
  }
  for (const auto& [typeName, fields] : overrides.items()) {
    SetComponent(typeName);
    const TypeInfo* type = FindType(typeName);
    if (type == nullptr) continue;
    Component* component = detail::FindComponentFor(object, *type, *this);
    if (component != nullptr) pending_.push_back({component, &fields, Label(object)});
  }
  SetComponent("");
}

void HierarchyLoader::ReadPendingFields() {
  for (const PendingFields& pending : pending_) {
    SetObject(pending.object);
    SetComponent(pending.component->type().name());
    pending.component->type().ReadFields(dynamic_cast<void*>(pending.component), *pending.fields, *this);
  }
  SetObject("");
  SetComponent("");
  pending_.clear();
}

}  // namespace engine

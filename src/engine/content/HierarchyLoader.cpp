/*
 * Turns a parsed scene or template document into scene objects in two passes. The first walks the
 * entries recursively, makes objects, components and template copies, records ids in ids_ and
 * queues field values in pending_. The second reads the queued values once the whole document has
 * its objects, so a reference may name an object that comes later. Only then are the roots placed
 * in their scene and awakened. The queue points into the document, which must therefore outlive
 * the build. Failures are reported under the labels set at that moment, so the order of the label
 * calls matters.
 */
#include "engine/content/HierarchyLoader.hpp"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Access.hpp"
#include "engine/scene/internal/HierarchyCopier.hpp"

namespace engine {
namespace {

using nlohmann::json;

// The member `key` of an object, or null: one look-up where asking whether it is there and then
// fetching it would make two, which a file of many thousands of objects feels.
const json* Member(const json& object, const char* key) {
  // On a value that is not an object, find gives end(), so the answer is null rather than an
  // exception.
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

// How many levels of objects a hierarchy has, its root being one.
size_t HeightOf(const SceneObject& root) {
  size_t height = 0;
  // An explicit stack of objects still to visit, each with its level, so a deep hierarchy costs no
  // call depth. A root with one child that has one child of its own gives 3.
  std::vector<std::pair<const SceneObject*, size_t>> open{{&root, 1}};
  while (!open.empty()) {
    const auto [object, level] = open.back();
    open.pop_back();
    height = std::max(height, level);
    for (size_t i = 0; i < object->childCount(); ++i)
      open.emplace_back(&object->child(i), level + 1);
  }
  return height;
}

// Why a document cannot be a template file, {"objects": [one object]}; empty when it can.
std::string TemplateShapeProblem(const json& document) {
  // The order matters: operator[] on a const object needs the key to be there, so contains comes
  // first.
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    return "expected {\"objects\": [one object]} at the top of the file";
  }
  const json& objects = document["objects"];
  if (objects.size() != 1) {
    return "a template file holds exactly one object, this one holds " + std::to_string(objects.size());
  }
  if (!objects[0].is_object()) return "expected an object, got " + std::string(objects[0].type_name());
  return {};
}

// The label of a template instance until its object exists.
std::string InstanceLabel(const json& entry) {
  const json* id = Member(entry, "id");
  if (id == nullptr) return "(template instance)";
  // An id that is not a string still gets a label here; RememberId reports it once the instance
  // exists.
  return "with id " +
         (id->is_string() ? "\"" + detail::Shortened(id->get<std::string>()) + "\"" : detail::Describe(*id));
}

// One part of a transform when the transform gives it; true when it was read well.
template <class V>
bool ReadPart(const json& transform, const char* key, V& value, LoadContext& context) {
  // A missing part is no error: false tells ReadTransform to leave that part of the transform as
  // it is.
  const json* part = Member(transform, key);
  if (part == nullptr) return false;
  FieldPathScope scope(context, key);
  return FieldCodec<V>::Read(*part, value, context);
}

// The object at `path` (names joined by '/') below `root`, the first of each name; null when there is
// none.
SceneObject* PartAt(SceneObject& root, std::string_view path) {
  // For "Panel/Button" the first round looks for "Panel" among the root's children and leaves
  // "Button"; the second looks for that among Panel's children and leaves an empty path, which
  // ends the loop. A name that is not found makes `at` null and ends it too.
  SceneObject* at = &root;
  while (at != nullptr && !path.empty()) {
    const size_t slash = path.find('/');
    // Without a slash the count is npos, and substr then takes all that is left.
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* next = nullptr;
    for (size_t i = 0; i < at->childCount() && next == nullptr; ++i) {
      if (at->child(i).name() == name) next = &at->child(i);
    }
    at = next;
  }
  // An empty path never leaves the root and counts as not found: the root's own changes stand in
  // the instance entry itself.
  return at == &root ? nullptr : at;
}

}  // namespace

HierarchyLoader::HierarchyLoader(World& world, std::filesystem::path file)
    : ContentContext(world, std::move(file)) {}

std::string HierarchyLoader::Label(const SceneObject& object) {
  return "'" + object.name() + "'";
}

SceneObject* HierarchyLoader::FindObject(std::string_view id) {
  // Complete only after the first pass of BuildAll, which is why fields that may hold references
  // wait for ReadPendingFields.
  auto found = ids_.find(id);
  if (found != ids_.end()) return found->second;
  Fail("no object has the id '" + std::string(id) + "'");
  return nullptr;
}

// The returned roots belong to no scene list yet; the caller owns them until it hands them to
// Access::Place.
std::vector<std::unique_ptr<SceneObject>> HierarchyLoader::BuildAll(const json& document, Scene& scene) {
  ids_.clear();
  pending_.clear();
  std::vector<std::unique_ptr<SceneObject>> roots;
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    Fail("expected {\"objects\": [...]} at the top of the file");
    return roots;
  }
  detail::ExpectKnownKeys(document, {"objects"}, "the file's top object", *this);
  for (const json& entry : document["objects"]) {
    // An entry that could not be built gives null and is skipped, so one bad object does not cost
    // the file its others.
    if (std::unique_ptr<SceneObject> root = Build(entry, scene, 1)) roots.push_back(std::move(root));
  }
  // Must follow the loop: by now the ids of all entries are known, including those of later roots.
  ReadPendingFields();
  return roots;
}

std::vector<SceneObject*> HierarchyLoader::BuildScene(const json& document, Scene& scene) {
  std::vector<std::unique_ptr<SceneObject>> built = BuildAll(document, scene);
  std::vector<SceneObject*> roots;
  // All roots are placed before the first is awakened, so none comes to life while another is
  // still outside the scene.
  for (auto& root : built)
    roots.push_back(&internal::Access::Place(std::move(root), scene, nullptr));
  internal::Access::Awaken(world(), roots);
  // The map holds plain pointers to objects the scene now owns and may destroy, so it is not kept
  // past the build.
  ids_.clear();
  return roots;
}

SceneObject* HierarchyLoader::BuildTemplate(const json& document, LoadContext* asker) {
  // Checked ahead of BuildAll, which would accept any number of objects; the use of front() below
  // relies on there being at most one.
  if (const std::string problem = TemplateShapeProblem(document); !problem.empty()) {
    if (asker != nullptr) {
      asker->Fail("cannot use the template file " + file().string() + ": " + problem);
    } else {
      Fail(problem);
    }
    return nullptr;
  }
  Scene& store = world().templateStore();
  std::vector<std::unique_ptr<SceneObject>> built = BuildAll(document, store);
  // The one object could not be built, and its line has been written.
  if (built.empty()) return nullptr;
  SceneObject& root = internal::Access::Place(std::move(built.front()), store, nullptr);
  internal::Access::Awaken(world(), {&root});
  ids_.clear();
  return &root;
}

std::unique_ptr<SceneObject> HierarchyLoader::Build(const json& entry, Scene& scene, size_t depth) {
  // Drops the component label a previously built object may have left, so that this entry's
  // failures are not blamed on it.
  SetComponent("");
  if (!entry.is_object()) {
    SetObject("");
    Fail("expected an object, got " + std::string(entry.type_name()));
    return nullptr;
  }
  // The "template" key alone decides the form. An instance takes its children from the template,
  // so "children" is not among its known keys.
  if (entry.contains("template")) return BuildInstance(entry, scene, depth);
  std::unique_ptr<SceneObject> object = BuildObject(entry, scene);
  // Children come last because building them moves the object label on to them.
  if (const json* children = Member(entry, "children")) BuildChildren(*children, scene, *object, depth);
  return object;
}

std::unique_ptr<SceneObject> HierarchyLoader::BuildObject(const json& entry, Scene& scene) {
  const json* name = Member(entry, "name");
  // A name that is missing or not a string becomes "Object"; ReadCommon reports the wrong type
  // afterwards. A good name is already in place by then, so ReadCommon does not set it again.
  std::unique_ptr<SceneObject> object = internal::Access::NewObject(
      world(), scene, name != nullptr && name->is_string() ? name->get<std::string>() : "Object");
  SetObject(Label(*object));
  detail::ExpectKnownKeys(entry, {"id", "name", "tag", "active", "transform", "components", "children"},
                          "an object", *this);
  ReadCommon(entry, *object);
  if (const json* components = Member(entry, "components")) BuildComponents(*components, *object);
  return object;
}

void HierarchyLoader::BuildChildren(const json& children, Scene& scene, SceneObject& object, size_t depth) {
  if (!children.is_array()) {
    Fail("\"children\" must be an array of objects");
    return;
  }
  // `depth` is the parent's level, so with a limit of 128 an object on level 128 is kept and only
  // its children are refused. An empty array there is no error.
  if (!children.empty() && depth >= kMaxObjectDepth) {
    SetComponent("");
    Fail("its children would nest objects deeper than " + std::to_string(kMaxObjectDepth) +
         " levels; they are left out");
    return;
  }
  for (const json& child : children) {
    if (std::unique_ptr<SceneObject> built = Build(child, scene, depth + 1)) {
      internal::Access::AddChild(object, std::move(built));
    }
  }
}

std::unique_ptr<SceneObject> HierarchyLoader::BuildInstance(const json& entry, Scene& scene, size_t depth) {
  // The name is known only after the template is copied, so failures up to then are labelled by
  // id.
  SetObject(InstanceLabel(entry));
  detail::ExpectKnownKeys(entry,
                          {"template", "id", "name", "tag", "active", "transform", "overrides", "parts"},
                          "a template instance", *this);
  if (!entry["template"].is_string()) {
    Fail("\"template\" needs a resources path");
    return nullptr;
  }
  const std::string path = entry["template"].get<std::string>();
  // Passing this loader as the reporter makes a failed load name the instance that asked for it.
  TemplateRef original = world().Get<Resources>().LoadTemplate(path, this);
  if (!original.assigned()) return nullptr;
  // The copy's root takes level `depth` itself, hence the minus one. A template 3 levels high
  // placed at 126 reaches 128 and fits; at 127 it would reach 129 and is left out, before anything
  // is copied.
  if (depth + HeightOf(*original.Get()) - 1 > kMaxObjectDepth) {
    Fail("the template '" + detail::Shortened(path) + "' would nest objects deeper than " +
         std::to_string(kMaxObjectDepth) + " levels here; the instance is left out");
    return nullptr;
  }
  internal::HierarchyCopier copier(world());
  std::unique_ptr<SceneObject> instance = copier.Copy(*original.Get(), scene);
  SetObject(Label(*instance));
  // Comes before the overrides because they are queued with the object's label, which should show
  // the name given here.
  ReadCommon(entry, *instance);
  if (const json* overrides = Member(entry, "overrides")) ReadOverrides(*overrides, *instance);
  if (const json* parts = Member(entry, "parts")) ReadParts(*parts, *instance, path);
  return instance;
}

void HierarchyLoader::ReadParts(const json& parts, SceneObject& instance, const std::string& templatePath) {
  if (!parts.is_object()) {
    Fail("\"parts\" must map paths of objects in the template to their changes");
    return;
  }
  for (const auto& [path, change] : parts.items()) {
    SceneObject* part = PartAt(instance, path);
    if (part == nullptr) {
      Fail("the template '" + detail::Shortened(templatePath) + "' has no object '" +
           detail::Shortened(path) + "' to change; the change is left out");
      // Only this change is lost; the other parts are still applied.
      continue;
    }
    SetObject(Label(*part));
    if (!change.is_object()) {
      Fail("a part's change must be an object of the keys an object has");
    } else {
      detail::ExpectKnownKeys(change, {"id", "name", "tag", "active", "transform", "overrides"},
                              "a part of a template instance", *this);
      ReadCommon(change, *part);
      if (const json* overrides = Member(change, "overrides")) ReadOverrides(*overrides, *part);
    }
    // Back to the instance, so that a path not found in the next round is reported under it and
    // not under this part.
    SetObject(Label(instance));
  }
}

// Shared by new objects, template instances and their parts. A key that is absent or of the wrong
// type leaves what the object has, which for an instance is the template's value.
void HierarchyLoader::ReadCommon(const json& entry, SceneObject& object) {
  if (const json* name = Member(entry, "name")) {
    if (!name->is_string()) {
      Fail("\"name\" must be a string");
    } else if (const std::string& text = name->get_ref<const std::string&>(); text != object.name()) {
      object.SetName(text);
      SetObject(Label(object));
    }
  }
  if (const json* tag = Member(entry, "tag")) {
    if (tag->is_string()) {
      object.SetTag(tag->get<std::string>());
    } else {
      Fail("\"tag\" must be a string");
    }
  }
  if (const json* active = Member(entry, "active")) {
    if (active->is_boolean()) {
      internal::Access::SetActiveSelf(object, active->get<bool>());
    } else {
      Fail("\"active\" must be true or false");
    }
  }
  if (const json* transform = Member(entry, "transform")) ReadTransform(*transform, object.transform());
  RememberId(entry, object);
}

void HierarchyLoader::RememberId(const json& entry, SceneObject& object) {
  const json* id = Member(entry, "id");
  if (id == nullptr) return;
  if (!id->is_string()) {
    Fail("\"id\" must be a string");
    return;
  }
  const std::string& text = id->get_ref<const std::string&>();
  // emplace does not replace an existing entry, so on a duplicate the references keep going to the
  // first object.
  if (!ids_.emplace(text, &object).second)
    Fail("the id '" + text + "' is used twice; the first object keeps it");
}

void HierarchyLoader::ReadTransform(const json& value, Transform& transform) {
  FieldPathScope scope(*this, "transform");
  if (!value.is_object()) {
    Fail("expected {\"position\", \"rotation\", \"scale\"}");
    return;
  }
  detail::ExpectKnownKeys(value, {"position", "rotation", "scale"}, "a transform", *this);
  // Each part starts from its present value and is set only when read well. An instance that gives
  // just "position" keeps the template's rotation and scale.
  glm::vec3 position = transform.localPosition();
  if (ReadPart(value, "position", position, *this)) transform.SetLocalPosition(position);
  glm::quat rotation = transform.localRotation();
  if (ReadPart(value, "rotation", rotation, *this)) transform.SetLocalRotation(rotation);
  glm::vec3 scale = transform.localScale();
  if (ReadPart(value, "scale", scale, *this)) transform.SetLocalScale(scale);
}

void HierarchyLoader::BuildComponents(const json& list, SceneObject& object) {
  if (!list.is_array()) {
    Fail("\"components\" must be an array");
    return;
  }
  for (const json& entry : list) {
    // Otherwise an entry without a usable type would be reported under the component before it.
    SetComponent("");
    const json* typeValue = entry.is_object() ? Member(entry, "type") : nullptr;
    if (typeValue == nullptr || !typeValue->is_string()) {
      Fail("a component needs {\"type\": name, \"fields\": {...}}");
      continue;
    }
    const std::string& typeName = typeValue->get_ref<const std::string&>();
    SetComponent(typeName);
    detail::ExpectKnownKeys(entry, {"type", "fields"}, "a component", *this);
    const TypeInfo* type = world().Get<TypeRegistry>().Find(typeName);
    if (type == nullptr || !type->isComponent()) {
      Fail(type == nullptr ? "unknown component type" : "not a component type");
      continue;
    }
    // Pointer comparison suffices if the registry and TypeOf share one TypeInfo, and it keeps an
    // object from getting a second transform.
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
    // The component is attached now but its fields wait, with the label saved because the current
    // one will have moved on by then.
    if (const json* fields = Member(entry, "fields")) pending_.push_back({&component, fields, Label(object)});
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
    // `fields` refers to the value inside the document, so its address stays good after the loop.
    // Being read after the copy was made, it replaces the copied values.
    if (component != nullptr) pending_.push_back({component, &fields, Label(object)});
  }
  SetComponent("");
}

void HierarchyLoader::ReadPendingFields() {
  // The list must not grow during this loop. A template loaded meanwhile is built by a
  // HierarchyLoader of its own, with its own list.
  for (const PendingFields& pending : pending_) {
    SetObject(pending.object);
    SetComponent(pending.component->type().name());
    // dynamic_cast to void* gives the start of the complete object. ReadFields takes an untyped
    // address, and that of the Component base may differ from it under multiple inheritance.
    pending.component->type().ReadFields(dynamic_cast<void*>(pending.component), *pending.fields, *this);
  }
  SetObject("");
  SetComponent("");
  pending_.clear();
}

}  // namespace engine

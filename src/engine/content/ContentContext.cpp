/*
 * Turns each problem met while reading one content file into a log line that says where it arose,
 * and passes type and resource lookups to the world's subsystems. Resource loads hand this context
 * on, so the loader can report against the field that asked. Problems are counted and not thrown,
 * so the caller decides whether to go on.
 */
#include "engine/content/ContentContext.hpp"

#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"

namespace engine {

ContentContext::ContentContext(World& world, std::filesystem::path file)
    : world_(world), file_(std::move(file)) {}

// The line narrows from file to field, "file: object ...: component ...: field '...': problem",
// and leaves out each part that is empty.
void ContentContext::Fail(std::string_view problem) {
  ++errors_;
  std::string line = file_.string();
  // Names come from the content: a huge one is shown by its start.
  if (!object_.empty()) line += ": object " + detail::Shortened(object_);
  if (!component_.empty()) line += ": component " + detail::Shortened(component_);
  const std::string field = FieldPath();
  if (!field.empty()) line += ": field '" + field + "'";
  line += ": ";
  line += problem;
  Log::Error(line);
}

SceneObject* ContentContext::FindObject(std::string_view id) {
  Fail("refers to object '" + std::string(id) + "', but this kind of file holds no objects");
  return nullptr;
}

const TypeInfo* ContentContext::FindType(std::string_view name) {
  const TypeInfo* type = world_.Get<TypeRegistry>().Find(name);
  // The null returned here is already reported and counted, so a caller need not fail again.
  if (type == nullptr) Fail("unknown type '" + detail::Shortened(name) + "'");
  return type;
}

std::shared_ptr<DataAsset> ContentContext::LoadAsset(std::string_view path, const TypeInfo& type) {
  return world_.Get<Resources>().LoadDataAsset(path, type, this);
}

std::shared_ptr<const Picture> ContentContext::LoadPicture(std::string_view path) {
  return world_.Get<Resources>().LoadPicture(path, this);
}

std::shared_ptr<const TextAsset> ContentContext::LoadText(std::string_view path) {
  return world_.Get<Resources>().LoadText(path, this);
}

TemplateRef ContentContext::LoadTemplate(std::string_view path) {
  Resources& resources = world_.Get<Resources>();
  return deferTemplates_ ? resources.DeferTemplate(path, this) : resources.LoadTemplate(path, this);
}

}  // namespace engine

#pragma once

#include <filesystem>
#include <string>

#include "engine/reflect/LoadContext.hpp"

namespace engine {

class World;

// The part of reading content shared by every kind of file: reports that name the file, object,
// component and field being read, type lookup by name, and resources by path. A file kind adds how
// objects are found by id.
class ContentContext : public LoadContext {
 public:
  ContentContext(World& world, std::filesystem::path file);

  void Fail(std::string_view problem) override;
  SceneObject* FindObject(std::string_view id) override;
  const TypeInfo* FindType(std::string_view name) override;
  std::shared_ptr<DataAsset> LoadAsset(std::string_view path, const TypeInfo& type) override;
  std::shared_ptr<const Picture> LoadPicture(std::string_view path) override;
  std::shared_ptr<const TextAsset> LoadText(std::string_view path) override;
  TemplateRef LoadTemplate(std::string_view path) override;

  // Templates named from here on are loaded when first used (TemplateRef::Deferred), not now.
  void DeferTemplates() { deferTemplates_ = true; }

  // What is being read now, for the reports.
  void SetObject(std::string description) { object_ = std::move(description); }
  void SetComponent(std::string typeName) { component_ = std::move(typeName); }

  size_t errorCount() const { return errors_; }
  const std::filesystem::path& file() const { return file_; }

 protected:
  World& world() { return world_; }

 private:
  World& world_;
  std::filesystem::path file_;
  std::string object_;
  std::string component_;
  size_t errors_ = 0;
  bool deferTemplates_ = false;
};

}  // namespace engine

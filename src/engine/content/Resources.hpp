#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/content/DataAsset.hpp"
#include "engine/content/Picture.hpp"
#include "engine/content/TemplateRef.hpp"
#include "engine/content/TextAsset.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StringMap.hpp"
#include "engine/scene/Subsystem.hpp"
#include "engine/scene/World.hpp"

namespace engine {

class LoadContext;
class SceneObject;

// The built-in resources under <content>/Resources, loaded by path without extension:
//   data assets  <path>.json  {"type": "CharacterData", "fields": {...}}
//   templates    <path>.json  {"objects": [one object]}, in the form of a scene file
//   pictures     <path>.png
//   text assets  <path>.txt
// Each is loaded once and shared: every reader of a path gets the same instance while the game runs.
// A missing or bad file gives one error line and an empty result; nothing crashes.
class Resources : public Subsystem {
 public:
  // How many templates and data assets may be loading inside one another (a template holding an
  // instance of another, a data asset naming another). A load deeper than that fails with one
  // error line.
  static constexpr size_t kMaxNesting = 16;
  // The longest resources path.
  static constexpr size_t kMaxPathLength = 1024;

  explicit Resources(World& world);
  ~Resources() override;

  // Through the current world: Resources::Load<CharacterData>("Data/CharacterData").
  template <class T>
  static auto Load(std::string_view path);

  // Each reports a problem through `reporter` when given (so that the line names the file and field
  // that asked), else as an error line of its own.
  std::shared_ptr<DataAsset> LoadDataAsset(std::string_view path, const TypeInfo& expected,
                                           LoadContext* reporter = nullptr);
  std::shared_ptr<const Picture> LoadPicture(std::string_view path, LoadContext* reporter = nullptr);
  std::shared_ptr<const TextAsset> LoadText(std::string_view path, LoadContext* reporter = nullptr);
  TemplateRef LoadTemplate(std::string_view path, LoadContext* reporter = nullptr);
  // The template at `path`, loaded when it is first used (TemplateRef::Deferred) unless it is loaded
  // already; a path that is refused or names no file is reported now, as by LoadTemplate.
  TemplateRef DeferTemplate(std::string_view path, LoadContext* reporter = nullptr);

  // The content path of a resources path with an extension ("Resources/Data/CharacterData.json");
  // empty (after an error line) for a path that would leave the resources folder.
  std::filesystem::path FileOf(std::string_view path, std::string_view extension,
                               LoadContext* reporter) const;

 private:
  void Report(LoadContext* reporter, const std::string& problem) const;
  // Whether a load of `path` would go deeper than kMaxNesting inside the loads under way; reports it.
  bool NestsTooDeep(std::string_view path, LoadContext* reporter) const;

  World& world_;
  StringMap<std::shared_ptr<DataAsset>> assets_;
  StringMap<std::shared_ptr<const Picture>> pictures_;
  StringMap<std::shared_ptr<const TextAsset>> texts_;
  StringMap<Ref<SceneObject>> templates_;
  StringSet loading_;  // guards against files that include themselves
};

template <class T>
auto Resources::Load(std::string_view path) {
  Resources& resources = World::Current().Get<Resources>();
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    return std::static_pointer_cast<T>(resources.LoadDataAsset(path, TypeOf<T>()));
  } else if constexpr (std::is_same_v<T, Picture>) {
    return resources.LoadPicture(path);
  } else if constexpr (std::is_same_v<T, TextAsset>) {
    return resources.LoadText(path);
  } else {
    static_assert(std::is_same_v<T, TemplateRef>,
                  "Resources loads data assets, pictures, texts and templates");
    return resources.LoadTemplate(path);
  }
}

}  // namespace engine

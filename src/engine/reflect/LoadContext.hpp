#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class DataAsset;
class Picture;
class SceneObject;
class TemplateRef;
class TextAsset;
class TypeInfo;

// What reading a content value may need beyond the value itself: objects of the same file by id,
// resources by path, and a place to report problems. A report names the file, the object, the
// component and the field being read, so that each problem is one self-explaining error line.
class LoadContext {
 public:
  virtual ~LoadContext();

  // Writes one error line: where (file, object, component, field path) and the problem.
  virtual void Fail(std::string_view problem) = 0;

  // An object of the same file by its id; null (after a report) when there is none.
  virtual SceneObject* FindObject(std::string_view id) = 0;

  // A registered type by its content name; null (after a report) when unknown.
  virtual const TypeInfo* FindType(std::string_view name) = 0;

  virtual std::shared_ptr<DataAsset> LoadAsset(std::string_view path, const TypeInfo& type) = 0;
  virtual std::shared_ptr<const Picture> LoadPicture(std::string_view path) = 0;
  virtual std::shared_ptr<const TextAsset> LoadText(std::string_view path) = 0;
  virtual TemplateRef LoadTemplate(std::string_view path) = 0;

  // The field path of nested values ("drops", "[2]", "label"), for reports.
  void PushPath(std::string part) { path_.push_back(std::move(part)); }
  void PopPath() { path_.pop_back(); }
  std::string FieldPath() const;

 private:
  std::vector<std::string> path_;
};

// Scopes one part of a field path.
class FieldPathScope {
 public:
  FieldPathScope(LoadContext& context, std::string part) : context_(context) {
    context_.PushPath(std::move(part));
  }
  ~FieldPathScope() { context_.PopPath(); }
  FieldPathScope(const FieldPathScope&) = delete;
  FieldPathScope& operator=(const FieldPathScope&) = delete;

 private:
  LoadContext& context_;
};

}  // namespace engine

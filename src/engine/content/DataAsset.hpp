#pragma once

#include <string>

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

// A named, authored record loaded by path from the built-in resources and shared by every reader
// (one instance per path while the game runs). Its fields come from the file; fields it does not
// register (live state filled in at run time) start at their defaults, false or 0, on every load.
class DataAsset {
 public:
  DataAsset() = default;
  virtual ~DataAsset();
  DataAsset(const DataAsset&) = delete;
  DataAsset& operator=(const DataAsset&) = delete;

  // The resources path it was loaded from ("Data/CharacterData"); empty when made in code.
  const std::string& path() const { return path_; }
  const TypeInfo& type() const { return *type_; }

  // Called once its fields are read from the file: checks the values that cannot be used, reporting
  // each through `context` (which names the file and the field path) and mending it.
  virtual void CheckFields(LoadContext& context);

  static void Describe(TypeBuilder<DataAsset>&) {}

 private:
  friend class Resources;
  std::string path_;
  const TypeInfo* type_ = &TypeOf<DataAsset>();
};

}  // namespace engine

namespace engine {

// A data asset named by its resources path in content ("Data/CharacterData") or null, shared by every
// reader.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
  static constexpr FieldKind kind = FieldKind::Asset;
  static void Copy(const std::shared_ptr<T>& source, std::shared_ptr<T>& target, const RefRemap&) {
    target = source;
  }
  static bool Read(const nlohmann::json& value, std::shared_ptr<T>& out, LoadContext& context) {
    return detail::ReadResource(value, out, "a data asset", context, [&context](const std::string& path) {
      return std::static_pointer_cast<T>(context.LoadAsset(path, TypeOf<T>()));
    });
  }
  static void Write(const std::shared_ptr<T>& value, nlohmann::json& out) {
    detail::WriteResourcePath(value ? &value->path() : nullptr, out);
  }
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class DataAsset;
class FieldInfo;
class LoadContext;
class OperationInfo;
class RefRemap;
template <class T, class Base>
class TypeBuilder;

// What the engine knows of a registered class: its name, its base, its fields, the operations
// event lists may call and how to make one. Built once per class from the class's static Describe
// function (see TypeBuilder).
class TypeInfo {
 public:
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;
  ~TypeInfo();

  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  // Dense number of the type, for per-type tables.
  uint32_t id() const { return id_; }

  bool IsA(const TypeInfo& other) const;

  // The fields this class registered itself, without those of its bases.
  const std::vector<std::unique_ptr<FieldInfo>>& ownFields() const { return fields_; }

  // Looks a field up by name in this class and its bases; `object` (of this type) is moved to the
  // part of the object that declares the field.
  const FieldInfo* FindField(std::string_view name, void*& object) const;
  const OperationInfo* FindOperation(std::string_view name, void*& object) const;

  // Calls visit(field, declaringPart) for every field, those of the bases first.
  template <class Visit>
  void ForEachField(void* object, Visit&& visit) const {
    if (base_ != nullptr) base_->ForEachField(toBase_(object), visit);
    for (const auto& field : fields_)
      visit(*field, object);
  }

  void CopyFields(const void* source, void* target, const RefRemap& remap) const;
  // Sets fields from a JSON object of name: value pairs. Unknown names and bad values are reported
  // one by one and leave the field as it was; the rest is read all the same.
  bool ReadFields(void* object, const nlohmann::json& fields, LoadContext& context) const;
  void WriteFields(const void* object, nlohmann::json& out) const;

  bool isComponent() const { return isComponent_; }
  bool isDataAsset() const { return isDataAsset_; }

  // Whether a default instance can be made (concrete components and data assets).
  bool canCreateComponent() const { return createComponent_ != nullptr; }
  // Templates only so that this header need not know the two classes: C is always the default.
  template <class C = Component>
  std::unique_ptr<C> CreateComponent() const {
    return std::unique_ptr<C>(createComponent_ != nullptr ? createComponent_() : nullptr);
  }
  bool canCreateDataAsset() const { return createDataAsset_ != nullptr; }
  template <class A = DataAsset>
  std::unique_ptr<A> CreateDataAsset() const {
    return std::unique_ptr<A>(createDataAsset_ != nullptr ? createDataAsset_() : nullptr);
  }

  // Moves a pointer to an object of this type to its base part.
  void* ToBase(void* object) const { return toBase_(object); }

 private:
  template <class T, class Base>
  friend class TypeBuilder;
  template <class T>
  friend const TypeInfo& TypeOf();
  TypeInfo();

  std::string name_;
  uint32_t id_;
  const TypeInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  bool isComponent_ = false;
  bool isDataAsset_ = false;
  Component* (*createComponent_)() = nullptr;  // a new instance its caller owns
  DataAsset* (*createDataAsset_)() = nullptr;
  std::vector<std::unique_ptr<FieldInfo>> fields_;
  std::vector<std::unique_ptr<OperationInfo>> operations_;
};

}  // namespace engine

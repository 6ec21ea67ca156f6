/*
 * Answers questions about a registered class and moves its field values between objects and JSON.
 * Each TypeInfo holds only what its own class registered, so lookups, copies and writes continue
 * through the chain of bases, shifting the object pointer with toBase_ at each step. The functions
 * in detail pass whole records on to the same methods.
 */
#include "engine/reflect/TypeInfo.hpp"

#include <atomic>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/reflect/FieldInfo.hpp"
#include "engine/reflect/LoadContext.hpp"
#include "engine/reflect/OperationInfo.hpp"

namespace engine {
namespace {

// Numbers start at 0 and follow the order in which types are first built; the atomic counter keeps
// them distinct across threads.
uint32_t NextTypeId() {
  static std::atomic<uint32_t> next{0};
  return next++;
}

}  // namespace

TypeInfo::TypeInfo() : id_(NextTypeId()) {}

// Defined here because destroying the lists needs the full FieldInfo and OperationInfo, which the
// header only declares.
TypeInfo::~TypeInfo() = default;

// Comparing addresses is enough, as TypeOf builds a single TypeInfo per class. A type is also its
// own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
    if (type == &other) return true;
  }
  return false;
}

// The class's own fields are searched first, so they hide a base's field of the same name. A null
// `object` is allowed and stays null.
const FieldInfo* TypeInfo::FindField(std::string_view name, void*& object) const {
  for (const auto& field : fields_) {
    if (field->name() == name) return field.get();
  }
  if (base_ == nullptr) return nullptr;
  void* basePart = object != nullptr ? toBase_(object) : nullptr;
  const FieldInfo* found = base_->FindField(name, basePart);
  // The caller's pointer moves only on success; after a failed lookup it is unchanged.
  if (found != nullptr) object = basePart;
  return found;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name, void*& object) const {
  for (const auto& operation : operations_) {
    if (operation->name() == name) return operation.get();
  }
  if (base_ == nullptr) return nullptr;
  void* basePart = object != nullptr ? toBase_(object) : nullptr;
  const OperationInfo* found = base_->FindOperation(name, basePart);
  if (found != nullptr) object = basePart;
  return found;
}

void TypeInfo::CopyFields(const void* source, void* target, const RefRemap& remap) const {
  if (base_ != nullptr) {
    // Moving to the base part only adjusts the offset; the source is not written.
    base_->CopyFields(toBase_(const_cast<void*>(source)), toBase_(target), remap);
  }
  for (const auto& field : fields_)
    field->Copy(source, target, remap);
}

bool TypeInfo::ReadFields(void* object, const nlohmann::json& fields, LoadContext& context) const {
  // A null value means no fields to set and counts as success.
  if (fields.is_null()) return true;
  if (!fields.is_object()) {
    context.Fail("expected an object of field values, got " + std::string(fields.type_name()));
    return false;
  }
  bool good = true;
  for (const auto& [name, value] : fields.items()) {
    FieldPathScope scope(context, name);
    // FindField may move the pointer to a base part, so each name starts again from the whole
    // object.
    void* part = object;
    const FieldInfo* field = FindField(name, part);
    if (field == nullptr) {
      context.Fail("unknown field of " + name_);
      good = false;
      continue;
    }
    // Read stands left of the && so that an earlier failure does not skip the remaining fields.
    good = field->Read(part, value, context) && good;
  }
  return good;
}

void TypeInfo::WriteFields(const void* object, nlohmann::json& out) const {
  out = nlohmann::json::object();
  // The const_cast serves only to share ForEachField; Write takes the part as const.
  ForEachField(const_cast<void*>(object),
               [&](const FieldInfo& field, void* part) { field.Write(part, out[field.name()]); });
}

namespace detail {

void CopyRecord(const TypeInfo& type, const void* source, void* target, const RefRemap& remap) {
  type.CopyFields(source, target, remap);
}

bool ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& value, LoadContext& context) {
  return type.ReadFields(record, value, context);
}

void WriteRecord(const TypeInfo& type, const void* record, nlohmann::json& out) {
  type.WriteFields(record, out);
}

}  // namespace detail
}  // namespace engine

/*
 * Descriptions of types at run time, linked to their base types. Questions about a type are
 * answered by walking from the derived type up through base_, while toBase_ adjusts the object
 * pointer so that the fields of each type work on the part of the object they belong to.
 */
#include "engine/TypeInfo.hpp"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "engine/Component.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

uint32_t NextTypeId() {
  // Atomic, so types described on different threads still get different ids. Ids follow the order
  // of construction.
  static std::atomic<uint32_t> next{0};
  return next++;
}

}  // namespace

TypeInfo::TypeInfo() : id_(NextTypeId()) {}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
    // Types are compared by address, and a type counts as being itself.
    if (type == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name, void*& object) const {
  for (const auto& field : fields_) {
    if (field->name() == name) return field.get();
  }
  if (base_ == nullptr) return nullptr;
  // The caller's pointer moves to the base part only when the field is found there; on failure it
  // is unchanged. A derived field hides a base field of the same name.
  void* basePart = toBase_(object);
  const FieldInfo* found = base_->FindField(name, basePart);
  if (found != nullptr) object = basePart;
  return found;
}

void TypeInfo::CopyFields(const void* source, void* target, const RefRemap& remap) const {
  if (base_ != nullptr) {
    // Moving to the base part never changes constness in substance; toBase_ only adjusts offsets.
    base_->CopyFields(toBase_(const_cast<void*>(source)), toBase_(target), remap);
  }
  for (const auto& field : fields_)
    field->Copy(source, target, remap);
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
  if (createComponent_ == nullptr) return nullptr;
  return createComponent_();
}

namespace detail {

std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled != nullptr) ? demangled : mangled;
  // The demangled text is allocated with malloc, and freeing null after a failure does nothing.
  std::free(demangled);
  // Drop the namespaces of the outermost name only; template arguments keep theirs.
  const size_t templateStart = full.find('<');
  // For "engine::Foo<engine::Bar>" the search runs back from the '<' and the result is
  // "Foo<engine::Bar>".
  const size_t lastScope = full.rfind("::", templateStart);
  if (lastScope == std::string::npos) return full;
  return full.substr(lastScope + 2);
}

void FailTypeRegistration(const std::string& name, const char* problem) {
  Log::Error("type registration of " + name + ": " + problem);
  std::abort();
}

}  // namespace detail
}  // namespace engine

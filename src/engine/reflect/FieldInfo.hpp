#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.hpp"

namespace engine {

class LoadContext;

// What kind of value a registered field holds.
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  ObjectRef,
  ComponentRef,
  Array,
  Record,
  Asset,
  Picture,
  Text,
  Template,
  EventList,
};

// Points references of an original hierarchy at the matching parts of its copy; references to
// anything outside the copied hierarchy come back unchanged.
class RefRemap {
 public:
  virtual ~RefRemap();
  virtual detail::AnchorHold Map(const detail::AnchorHold& original) const = 0;
};

// One registered field of a type: its name, its kind and how to copy, read and write it. The object
// pointers handed in point at the class that registered the field.
class FieldInfo {
 public:
  FieldInfo(std::string name, FieldKind kind) : name_(std::move(name)), kind_(kind) {}
  virtual ~FieldInfo();
  FieldInfo(const FieldInfo&) = delete;
  FieldInfo& operator=(const FieldInfo&) = delete;

  const std::string& name() const { return name_; }
  FieldKind kind() const { return kind_; }

  virtual void Copy(const void* source, void* target, const RefRemap& remap) const = 0;
  // Sets the field from a content value; on a bad value reports through the context and keeps the
  // field as it was.
  virtual bool Read(void* object, const nlohmann::json& value, LoadContext& context) const = 0;
  // The field's value as content would write it (for automation and debugging views).
  virtual void Write(const void* object, nlohmann::json& out) const = 0;

 private:
  std::string name_;
  FieldKind kind_;
};

}  // namespace engine

/*
 * Turns member pointers into type-erased field and operation objects that a TypeInfo can keep in
 * plain lists and call through void pointers. TypeBuilder creates them while a Describe runs;
 * later, TypeInfo looks them up by name. Field values and fixed arguments go through FieldCodec of
 * their type, so these classes hold only the member pointer and the casts around it.
 */
#pragma once

#include <any>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/reflect/FieldCodec.hpp"
#include "engine/reflect/FieldInfo.hpp"
#include "engine/reflect/OperationInfo.hpp"
#include "engine/reflect/TypeOf.hpp"

// Describe's building blocks: how a registered field is copied, read and written through its member
// pointer, and how an operation is called with its argument. Included where a Describe is compiled.

namespace engine {
namespace detail {

// Every void pointer passed in must point at the Owner part of the object, because a cast from
// void* adjusts no offset. TypeInfo::FindField and ForEachField move the pointer there first.
template <class Owner, class V>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string_view name, V Owner::*member)
      : FieldInfo(std::string(name), FieldCodec<V>::kind), member_(member) {}

  void Copy(const void* source, void* target, const RefRemap& remap) const override {
    FieldCodec<V>::Copy(static_cast<const Owner*>(source)->*member_, static_cast<Owner*>(target)->*member_,
                        remap);
  }

  bool Read(void* object, const nlohmann::json& value, LoadContext& context) const override {
    return FieldCodec<V>::Read(value, static_cast<Owner*>(object)->*member_, context);
  }
  void Write(const void* object, nlohmann::json& out) const override {
    FieldCodec<V>::Write(static_cast<const Owner*>(object)->*member_, out);
  }

  V& Access(void* object) const { return static_cast<Owner*>(object)->*member_; }

 private:
  V Owner::*member_;
};

template <class Owner, class Result>
class PlainOperation final : public OperationInfo {
 public:
  PlainOperation(std::string_view name, Result (Owner::*call)())
      : OperationInfo(std::string(name), false), call_(call) {}
  std::any ReadArgument(const nlohmann::json&, LoadContext&) const override { return {}; }
  // Anything is accepted, since Invoke drops the argument.
  bool Accepts(const std::any&) const override { return true; }
  void Invoke(void* object, const std::any&) const override { (static_cast<Owner*>(object)->*call_)(); }

 private:
  Result (Owner::*call_)();
};

// Argument is Parameter without const and reference: for `const std::string&` the std::any holds a
// std::string of its own.
template <class Owner, class Result, class Parameter>
class ArgumentOperation final : public OperationInfo {
 public:
  using Argument = std::remove_cvref_t<Parameter>;
  ArgumentOperation(std::string_view name, Result (Owner::*call)(Parameter))
      : OperationInfo(std::string(name), true), call_(call) {}
  std::any ReadArgument(const nlohmann::json& value, LoadContext& context) const override {
    Argument argument{};
    if (!FieldCodec<Argument>::Read(value, argument, context)) return {};
    return argument;
  }
  // The match is exact, without conversions: an int is refused where the operation takes a float.
  bool Accepts(const std::any& argument) const override { return argument.type() == typeid(Argument); }
  void Invoke(void* object, const std::any& argument) const override {
    // The pointer form of any_cast gives null on an empty or differently typed value instead of
    // throwing, so such a call does nothing.
    const Argument* value = std::any_cast<Argument>(&argument);
    if (value != nullptr) (static_cast<Owner*>(object)->*call_)(*value);
  }

 private:
  Result (Owner::*call_)(Parameter);
};

}  // namespace detail

}  // namespace engine

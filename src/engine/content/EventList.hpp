#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {

class Component;
class DataAsset;
class OperationInfo;
class SceneObject;
class TypeInfo;

// An ordered list of calls set up in content: each names a target (a component, a scene object or
// a data asset), one of its registered operations and the operation's fixed argument. Invoking the
// list makes the calls in order. Buttons, timeline triggers and animation events use it.
//
// In content:
//   [{"object": "pauseMenu", "component": "PauseMenu", "call": "OnClick_Resume"},
//    {"object": "panel", "call": "SetActive", "argument": false},
//    {"asset": "Data/Settings", "call": "Reset"},
//    {"object": "nameBox", "component": "Profile", "call": "Rename", "dynamic": true}]
// A "dynamic" call takes the value handed to Invoke (an input field's text, say) instead of a
// fixed argument.
class EventList {
 public:
  struct Call {
    Ref<Component> component;          // a component target
    Ref<SceneObject> object;           // or a scene object target
    std::shared_ptr<DataAsset> asset;  // or a data asset target
    const OperationInfo* operation = nullptr;
    std::any argument;
    bool dynamic = false;
  };

  void Invoke() const;
  // The value goes to the dynamic calls; the others get their fixed arguments.
  void Invoke(const std::any& value) const;

  void Add(Call call) { calls_.push_back(std::move(call)); }
  size_t size() const { return calls_.size(); }
  bool empty() const { return calls_.empty(); }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call>& calls() { return calls_; }

 private:
  std::vector<Call> calls_;
};

namespace detail {
void CopyEventList(const EventList& source, EventList& target, const RefRemap& remap);
bool ReadEventList(const nlohmann::json& value, EventList& out, LoadContext& context);
void WriteEventList(const EventList& value, nlohmann::json& out);
}  // namespace detail

template <>
struct FieldCodec<EventList> {
  static constexpr FieldKind kind = FieldKind::EventList;
  static void Copy(const EventList& source, EventList& target, const RefRemap& remap) {
    detail::CopyEventList(source, target, remap);
  }
  static bool Read(const nlohmann::json& value, EventList& out, LoadContext& context) {
    return detail::ReadEventList(value, out, context);
  }
  static void Write(const EventList& value, nlohmann::json& out) { detail::WriteEventList(value, out); }
};

}  // namespace engine

#pragma once

#include <any>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class LoadContext;

// An operation of a type that event lists may call: its name, whether it takes an argument, how
// that fixed argument is read from content, and how to call it.
class OperationInfo {
 public:
  OperationInfo(std::string name, bool takesArgument)
      : name_(std::move(name)), takesArgument_(takesArgument) {}
  virtual ~OperationInfo();
  OperationInfo(const OperationInfo&) = delete;
  OperationInfo& operator=(const OperationInfo&) = delete;

  const std::string& name() const { return name_; }
  bool takesArgument() const { return takesArgument_; }

  // The fixed argument from content; an empty value after a report when it does not fit.
  virtual std::any ReadArgument(const nlohmann::json& value, LoadContext& context) const = 0;
  // Whether a value given at call time (an input field's text, say) can stand for the argument.
  virtual bool Accepts(const std::any& argument) const = 0;
  // `object` points at the class that registered the operation.
  virtual void Invoke(void* object, const std::any& argument) const = 0;

 private:
  std::string name_;
  bool takesArgument_;
};

}  // namespace engine

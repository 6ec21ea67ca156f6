#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/touch/InputRig.hpp"

// On the on-screen controls' rig: showing or hiding the controls always starts from a clean input
// state, so that a stick held through the change reads zero until it is touched again.
class InputRigController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<InputRigController, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Reset();

  engine::Ref<touch::InputRig> inputRig;
};

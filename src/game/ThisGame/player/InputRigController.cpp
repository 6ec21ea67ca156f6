/*
 * Clears the touch rig's axes and state whenever its object is enabled or disabled; OnCreate looks
 * the rig up once, and when there is none it logs an error and Reset does nothing.
 */
#include "game/ThisGame/player/InputRigController.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"

void InputRigController::Describe(engine::TypeBuilder<InputRigController, engine::Behaviour>&) {}

void InputRigController::OnCreate() {
  inputRig = GetComponent<touch::InputRig>();
  if (!inputRig) engine::Log::Error("InputRigController on " + sceneObject().name() + " finds no InputRig");
}

void InputRigController::OnEnable() {
  Reset();
  engine::Log::Debug("OnEnable");
}

void InputRigController::OnDisable() {
  Reset();
  engine::Log::Debug("OnDisable");
}

void InputRigController::Reset() {
  touch::InputRig* rig = inputRig.Get();
  if (rig == nullptr) return;
  rig->ResetAllAxes();
  rig->ResetState();
}

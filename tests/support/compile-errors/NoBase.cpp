// Must not compile: Probe's Describe does not name the class it derives from.
#include "engine/scene/Behaviour.hpp"

class Probe : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Probe>&) {}
};

const engine::TypeInfo& type = engine::TypeOf<Probe>();

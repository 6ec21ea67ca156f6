// Must not compile: Probe has no Describe of its own, so its registration would be its base's.
#include "engine/scene/Behaviour.hpp"

class Probe : public engine::Behaviour {};

const engine::TypeInfo& type = engine::TypeOf<Probe>();

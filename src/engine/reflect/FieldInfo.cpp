#include "engine/reflect/FieldInfo.hpp"

namespace engine {

// Out of line so that the classes' tables of virtual functions are made once, here.
RefRemap::~RefRemap() = default;
FieldInfo::~FieldInfo() = default;

}  // namespace engine

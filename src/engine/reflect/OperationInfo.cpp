#include "engine/reflect/OperationInfo.hpp"

namespace engine {

// Out of line so that the class's table of virtual functions is made once, here.
OperationInfo::~OperationInfo() = default;

}  // namespace engine

#include "engine/core/HandlerList.hpp"

namespace engine::detail {

// Out of line so that the class's table of virtual functions is made once, here.
HandlerLink::~HandlerLink() = default;

}  // namespace engine::detail

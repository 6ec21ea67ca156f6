#pragma once

namespace engine {

// Whether a physics query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

}  // namespace engine

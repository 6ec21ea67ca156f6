#include "services/mediation/Client.hpp"

namespace mediation {

// Out of line so that the class's table of virtual functions is made once, here.
Client::~Client() = default;

}  // namespace mediation

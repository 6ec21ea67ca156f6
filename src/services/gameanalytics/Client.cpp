#include "services/gameanalytics/Client.hpp"

namespace gameanalytics {

// Out of line so that the class's table of virtual functions is made once, here.
Client::~Client() = default;

}  // namespace gameanalytics

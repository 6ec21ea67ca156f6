#include "services/sharesheet/ShareSheet.hpp"

namespace sharesheet {

// Out of line so that the class's table of virtual functions is made once, here.
ShareSheet::~ShareSheet() = default;

}  // namespace sharesheet

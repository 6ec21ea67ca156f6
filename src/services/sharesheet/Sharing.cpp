/*
 * Builds the desktop sheet here, so Sharing.hpp needs only the ShareSheet interface.
 */
#include "services/sharesheet/Sharing.hpp"

#include "services/sharesheet/DesktopShareSheet.hpp"

namespace sharesheet {

Sharing::Sharing(engine::World& world) : sheet_(std::make_unique<DesktopShareSheet>(world)) {}

}  // namespace sharesheet

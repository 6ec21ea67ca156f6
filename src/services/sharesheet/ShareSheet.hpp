#pragma once

#include "services/sharesheet/ShareRequest.hpp"

namespace sharesheet {

// Opens the system's share dialog. Nothing comes back: the game does not learn whether or where
// anything was shared.
class ShareSheet {
 public:
  virtual ~ShareSheet();
  virtual void Share(const ShareRequest& request) = 0;
};

}  // namespace sharesheet

#pragma once

#include <vector>

#include "services/sharesheet/ShareSheet.hpp"

namespace sharesheet {

// Keeps every request in order instead of opening anything; tests read them back.
class RecordingShareSheet : public ShareSheet {
 public:
  void Share(const ShareRequest& request) override { requests_.push_back(request); }
  const std::vector<ShareRequest>& requests() const { return requests_; }

 private:
  std::vector<ShareRequest> requests_;
};

}  // namespace sharesheet

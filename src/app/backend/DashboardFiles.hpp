#pragma once

#include <optional>
#include <string_view>

namespace backend {

// The dashboard's own page files (src/app/backend/dashboard/), built into the program, so that it needs
// nothing installed beside it but Chart.js.
class DashboardFiles {
 public:
  struct File {
    std::string_view contentType;
    std::string_view text;
  };

  // The file of that name ("dashboard.js"); nothing for any other.
  static std::optional<File> Named(std::string_view name);
};

}  // namespace backend

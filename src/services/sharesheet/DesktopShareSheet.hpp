#pragma once

#include <string>

#include "services/sharesheet/ShareSheet.hpp"

namespace engine {
class World;
}

namespace sharesheet {

// The share sheet of a Linux desktop. Where the mail composer is installed it opens a new message
// with the subject, the body (the link on a line of its own after it) and the file attached; else,
// where the opener is installed, it opens the file (or the link) in the program the desktop
// chooses; else it writes one information line. Each is started as a program of its own with an
// argument vector, never through a shell. The desktop has no app chooser, so the chooser flag, its
// title and the MIME type go nowhere.
class DesktopShareSheet : public ShareSheet {
 public:
  struct Programs {
    std::string mailComposer = "xdg-email";
    std::string opener = "xdg-open";
  };

  explicit DesktopShareSheet(engine::World& world) : DesktopShareSheet(world, Programs{}) {}
  DesktopShareSheet(engine::World& world, Programs programs)
      : world_(world), programs_(std::move(programs)) {}

  void Share(const ShareRequest& request) override;

 private:
  void Compose(const ShareRequest& request);
  void Open(const std::string& target);

  engine::World& world_;
  Programs programs_;
};

}  // namespace sharesheet

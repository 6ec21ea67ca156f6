#pragma once

#include <memory>

#include "engine/scene/Subsystem.hpp"
#include "services/sharesheet/ShareSheet.hpp"

namespace engine {
class World;
}

namespace sharesheet {

// Holds the world's share sheet: the desktop's until another is put in place with Use (tests put a
// RecordingShareSheet there). Reached as world.Get<sharesheet::Sharing>().
class Sharing : public engine::Subsystem {
 public:
  explicit Sharing(engine::World& world);

  ShareSheet& sheet() { return *sheet_; }
  void Use(std::unique_ptr<ShareSheet> sheet) { sheet_ = std::move(sheet); }

 private:
  std::unique_ptr<ShareSheet> sheet_;
};

}  // namespace sharesheet

#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/content/Scenes.hpp"
#include "engine/scene/World.hpp"
#include "support/FuzzWorld.hpp"

namespace fuzz {

// A content folder that is the shipped one plus the input: every shipped file linked in (folders made
// anew), the build list with a scene "Fuzz" first, and a resources folder "Fuzz/" for input files. The
// input is loaded by the game's own loaders, by name and path, and may refer to everything shipped; it
// may also stand in for a shipped file for one input (Replace, then Restore).
class FuzzContent {
 public:
  static constexpr std::string_view kScene = "Fuzz";

  FuzzContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skirmish-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped_)) {
      const std::filesystem::path here = root_ / std::filesystem::relative(entry.path(), shipped_);
      if (entry.is_directory()) {
        std::filesystem::create_directories(here);
      } else {
        std::filesystem::create_symlink(entry.path(), here);
      }
    }
    std::filesystem::create_directories(root_ / "Resources" / "Fuzz");
    std::string list = "{\"scenes\": [\"" + std::string(kScene) + "\"";
    for (const auto& scene : std::filesystem::directory_iterator(shipped_ / "Scenes"))
      list += ", \"" + scene.path().stem().string() + "\"";
    Replace("build.json", list + "]}");
  }
  ~FuzzContent() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FuzzContent(const FuzzContent&) = delete;
  FuzzContent& operator=(const FuzzContent&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes a file under the folder ("Scenes/Fuzz.json", "Resources/Fuzz/Input.json"), in place of the
  // shipped one where there is one.
  void Replace(const std::string& relativePath, std::string_view text) const {
    std::error_code ignored;
    std::filesystem::remove(root_ / relativePath, ignored);
    std::ofstream out(root_ / relativePath, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  void Replace(const std::string& relativePath, const uint8_t* data, size_t size) const {
    Replace(relativePath, std::string_view(reinterpret_cast<const char*>(data), size));
  }
  // The shipped file again.
  void Restore(const std::string& relativePath) const {
    std::error_code ignored;
    std::filesystem::remove(root_ / relativePath, ignored);
    std::filesystem::create_symlink(shipped_ / relativePath, root_ / relativePath);
  }

  // A world over this folder, as FuzzWorld makes it.
  engine::World::Options Options() const {
    engine::World::Options options = FuzzWorld::DefaultOptions();
    options.contentRoot = root_;
    return options;
  }

 private:
  std::filesystem::path shipped_ = SKIRMISH_SOURCE_CONTENT_DIR;
  std::filesystem::path root_;
};

// A fresh folder under the system's temporary folder for the whole run, removed at its end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skirmish-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs frames of 1/60 s, as the game does.
inline void RunFrames(engine::World& world, int frames) {
  for (int i = 0; i < frames; ++i)
    world.Tick(1.0f / 60);
}

}  // namespace fuzz

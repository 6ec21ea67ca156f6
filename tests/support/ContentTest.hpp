#pragma once

#include <string>

#include "support/Files.hpp"
#include "support/TempDir.hpp"
#include "support/WorldTest.hpp"

// A world whose content folder is a fresh temporary one that the test fills with files.
class ContentTest : public WorldTest {
 protected:
  ContentTest() {
    engine::World::Options options = OptionsFor(dataDir);
    options.contentRoot = content.path();
    RestartWorld(options);
  }

  // Writes a file under the content folder, making its folders.
  void Write(const std::string& relativePath, const std::string& text) {
    WriteFile(content.path() / relativePath, text);
  }

  TempDir content;
};

#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Routine.hpp"
#include "services/sharesheet/ShareRequest.hpp"

// Shares a picture of the screen through the share sheet, once the picture is on disk; and deletes
// the saved pictures. Its operations have no caller in code: buttons of the scenes call them. Every
// file lives directly in the player's data folder.
class Share : public engine::Behaviour {
 public:
  static constexpr std::string_view TEST_TEXT = "Test text";
  static constexpr std::string_view TEST_SUBJECT = "Test subject.";
  static constexpr std::string_view CHOOSER_TITLE = "Select sharing app";
  static constexpr std::string_view MIME_TYPE = "image/png";
  // How often a routine looks whether the picture has been written.
  static constexpr float kFileCheckSeconds = 0.05f;

  std::string ScreenshotName = "screenshot.png";

  // Captures the screen to the capture file (the data folder's ScreenshotName, replaced every time)
  // at the end of this frame, and shares it with `text` once it exists.
  void ShareScreenshotWithText(const std::string& text);
  // Reads the screen at the end of this frame into a dated picture and shares it with the fixed
  // texts once it exists.
  void Screenshot();
  // Deletes every PNG file directly in the data folder (not in its folders).
  void Clear_SavedScreenShots();

  // "dd-MM-yyyy_HH:mm:ss_" and the name: 03-07-2020_14:05:09_screenshot.png.
  static std::string DatedName(const std::tm& localTime, std::string_view name);

  static void Describe(engine::TypeBuilder<Share, engine::Behaviour>& t);

 private:
  std::filesystem::path DataFolder() const;
  engine::Routine CaptureAndShare(std::filesystem::path file, sharesheet::ShareRequest request);
  engine::Routine ReadScreenAndShare(sharesheet::ShareRequest request);
  // Checks for the file every kFileCheckSeconds of real time, for as long as it takes, then shares.
  engine::Routine ShareWhenWritten(std::filesystem::path file, sharesheet::ShareRequest request);
};

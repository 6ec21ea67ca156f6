/*
 * Takes a picture of the screen and hands it to the share sheet, in two ways.
 * ShareScreenshotWithText reuses one file name and removes the old picture first; Screenshot names
 * its file by the local time. Both need a data folder, do their work in routines that wait for the
 * end of the frame, and meet in ShareWhenWritten. Clear_SavedScreenShots deletes the PNG files
 * directly in that folder.
 */
#include "game/ThisGame/share/Share.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/World.hpp"
#include "services/sharesheet/Sharing.hpp"

namespace {

bool FileExists(const std::filesystem::path& file) {
  // With an error code the lookup does not throw; a failed one counts as no file.
  std::error_code failure;
  return std::filesystem::exists(file, failure);
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

void Share::Describe(engine::TypeBuilder<Share, engine::Behaviour>& t) {
  t.Field("ScreenshotName", &Share::ScreenshotName);
  t.Operation("ShareScreenshotWithText", &Share::ShareScreenshotWithText);
  t.Operation("Screenshot", &Share::Screenshot);
  t.Operation("Clear_SavedScreenShots", &Share::Clear_SavedScreenShots);
}

std::string Share::DatedName(const std::tm& localTime, std::string_view name) {
  std::array<char, 32> date{};
  // strftime returns the length without the closing zero, so only the characters written go into
  // the name.
  const size_t length = std::strftime(date.data(), date.size(), "%d-%m-%Y_%H:%M:%S", &localTime);
  return std::string(date.data(), length) + "_" + std::string(name);
}

std::filesystem::path Share::DataFolder() const {
  return sceneObject().world().Get<engine::Platform>().DataFolder();
}

void Share::ShareScreenshotWithText(const std::string& text) {
  if (DataFolder().empty()) {
    engine::Log::Error("Share: there is no data folder to keep the screenshot in");
    return;
  }
  const std::filesystem::path file = DataFolder() / ScreenshotName;
  std::error_code failure;
  // Only an old picture is removed; anything else there stays, and no picture is taken over it.
  const std::filesystem::file_type kind = std::filesystem::symlink_status(file, failure).type();
  if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular) {
    engine::Log::Error("Share: " + file.string() + " is not a regular file; no screenshot is taken over it");
    return;
  }
  // The old picture must be gone before the capture starts, because ShareWhenWritten takes the
  // file's existence as the sign that the new one is ready. A file that was not there is no
  // failure.
  std::filesystem::remove(file, failure);
  if (failure) {
    engine::Log::Error("Share: cannot delete the old screenshot " + file.string() + ": " + failure.message());
    return;
  }
  StartRoutine(CaptureAndShare(file, {text, file.string(), "", "", std::string(MIME_TYPE), true, ""}));
}

// The arguments are taken by value because the routine goes on after the call that started it has
// returned.
engine::Routine Share::CaptureAndShare(std::filesystem::path file, sharesheet::ShareRequest request) {
  // The engine's capture of this frame, once it has been drawn; written whole or not at all.
  co_await engine::EndOfFrame();
  if (!engine::ScreenCapture::CaptureToFile(sceneObject().world(), file)) co_return;
  co_await ShareWhenWritten(std::move(file), std::move(request));
}

void Share::Screenshot() {
  if (DataFolder().empty()) {
    engine::Log::Error("Share: there is no data folder to keep the screenshot in");
    return;
  }
  StartRoutine(ReadScreenAndShare({std::string(TEST_TEXT), "", "", std::string(TEST_SUBJECT),
                                   std::string(MIME_TYPE), true, std::string(CHOOSER_TITLE)}));
}

engine::Routine Share::ReadScreenAndShare(sharesheet::ShareRequest request) {
  co_await engine::EndOfFrame();
  const engine::FrameImage image = engine::ScreenCapture::Capture(sceneObject().world());
  // Named after the wait, so the time is that of the capture and not of the call.
  const std::filesystem::path file = DataFolder() / DatedName(LocalTimeNow(), ScreenshotName);
  if (!engine::ScreenCapture::WritePng(image, file)) co_return;
  // Screenshot leaves the path empty, as the name is not known until here.
  request.filePath = file.string();
  StartRoutine(ShareWhenWritten(file, std::move(request)));
}

// Looks before it waits, so a file already there is shared without delay.
engine::Routine Share::ShareWhenWritten(std::filesystem::path file, sharesheet::ShareRequest request) {
  // Real time, so that a picture taken on the pause screen is shared while the game stands still.
  while (!FileExists(file))
    co_await engine::WaitForSecondsRealtime(kFileCheckSeconds);
  sceneObject().world().Get<sharesheet::Sharing>().sheet().Share(request);
}

void Share::Clear_SavedScreenShots() {
  const std::filesystem::path folder = DataFolder();
  std::error_code failure;
  if (folder.empty() || !std::filesystem::is_directory(folder, failure)) return;
  // The paths are collected first and deleted afterwards, since a directory iterator need not cope
  // predictably with entries removed under it.
  std::vector<std::filesystem::path> pictures;
  std::filesystem::directory_iterator entry(folder, failure);
  // A failed step ends the loop instead of throwing; the pictures found up to then are still
  // deleted below.
  for (; !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
    // A separate error code, so that one entry whose type cannot be read is passed over and does
    // not end the listing.
    std::error_code kind;
    if (entry->path().extension() == ".png" && entry->is_regular_file(kind))
      pictures.push_back(entry->path());
  }
  if (failure) engine::Log::Error("Share: cannot list " + folder.string() + ": " + failure.message());
  for (const std::filesystem::path& picture : pictures) {
    std::error_code removal;
    std::filesystem::remove(picture, removal);
    if (removal) engine::Log::Error("Share: cannot delete " + picture.string() + ": " + removal.message());
  }
}

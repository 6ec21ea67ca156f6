// The settings file of the data folder, read as the program reads it (the package id set first, then
// the file over it, only the keys the program knows), and then taken in by those that read settings:
// the game backend's client and the analytics client, made as the program makes them (no request is
// sent: neither has been asked to).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/skirmish/SettingKeys.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/World.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/playfab/Backend.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ScratchFolder dataFolder;
  const std::filesystem::path file = dataFolder.path() / engine::Settings::kFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Settings settings;
  settings.Set(engine::Platform::kPackageIdSetting, std::string("com.skirmish.fuzz"));
  settings.ReadFile(file, app::kSettingKeys);

  fuzz::FuzzWorld world;
  world->ReplaceSubsystem<engine::Settings>(std::move(settings));
  world->ReplaceSubsystem<engine::Platform>(*world).SetRecordOpenedAddresses(true);
  world->ReplaceSubsystem<playfab::Backend>(*world);
  gameanalytics::RestClient analytics(*world, gameanalytics::RestClient::OptionsFor(*world));
  return 0;
}

#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/DataAsset.hpp"

namespace Harrowdale::Essentials {

// The identity and target store of a build, for the build tooling; the running game does not read
// it (the package id it uses is the installed application's, from the platform).
class BuildData : public engine::DataAsset {
 public:
  enum class ScreenOrientation : int32_t { Landscape = 0, Portrait = 1, Both = 2 };
  enum class Store : int32_t { GooglePlay = 0, Amazon = 1, AppStore = 2 };

  // The compile-time symbol of each store's builds.
  static constexpr std::string_view GOOGLE_DEFINE = "GOOGLE_PLAY";
  static constexpr std::string_view AMAZON_DEFINE = "AMAZON";
  static constexpr std::string_view APPSTORE_DEFINE = "APP_STORE";

  std::string companyName;
  std::string gameName;
  ScreenOrientation screenOrientation = ScreenOrientation::Landscape;
  std::string appVersionCode;
  int32_t buildCode = 0;
  std::string appBundleID;
  std::string targetOSVersion = "9.0";
  bool splitBinary = false;
  Store appStore = Store::GooglePlay;

  const std::string& CompanyName() const { return companyName; }
  const std::string& GameName() const { return gameName; }
  const std::string& BundleID() const { return appBundleID; }
  int32_t BuildCode() const { return buildCode; }
  const std::string& AppVersionCode() const { return appVersionCode; }
  const std::string& TargetOSVersion() const { return targetOSVersion; }

  static void Describe(engine::TypeBuilder<BuildData, engine::DataAsset>& t);
};

}  // namespace Harrowdale::Essentials

template <>
struct engine::EnumNames<Harrowdale::Essentials::BuildData::ScreenOrientation> {
  static constexpr std::array<engine::EnumName, 3> values{{{0, "Landscape"}, {1, "Portrait"}, {2, "Both"}}};
};

template <>
struct engine::EnumNames<Harrowdale::Essentials::BuildData::Store> {
  static constexpr std::array<engine::EnumName, 3> values{
      {{0, "GooglePlay"}, {1, "Amazon"}, {2, "AppStore"}}};
};

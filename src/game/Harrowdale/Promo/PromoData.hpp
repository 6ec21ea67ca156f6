#pragma once

#include <string>
#include <string_view>

#include "engine/content/DataAsset.hpp"

namespace Harrowdale::Promo {

// The addresses that lead out of the game: the publisher's store pages, the game's page on a social
// network, the privacy policy. Each default comes from a setting of the publisher's accounts (the
// setting of the same name, else the built-in address below); the asset may set its own over both.
// Only the Google Play fields, the social-network page and the privacy policy are read by the game.
class PromoData : public engine::DataAsset {
 public:
  static constexpr std::string_view PATH = "PromoData";

  struct Default {
    std::string_view field;
    std::string_view address;
  };
  // The settings a maintainer may set, named after the fields, with the built-in addresses.
  static constexpr Default kDefaults[] = {
      {"googlePlayDeveloperPageLink", "https://play.google.com/store/apps/developer?id=Harrowdale+Games"},
      {"amazonDeveloperPageLink", "https://www.amazon.com/s?rh=n%3A2350149011%2Cp_4%3AHarrowdale+Games"},
      {"appstoreDeveloperPageLink", "https://apps.apple.com/developer/harrowdale-games/id0000000000"},
      {"googlePlayRateUsLinkPrefix", "https://play.google.com/store/apps/details?id="},
      {"amazonRateUsLinkPrefix", "https://www.amazon.com/gp/mas/dl/android?p="},
      {"appstoreRateUsLink", ""},
      {"privacyPolicyLink", "https://harrowdale.example/privacy-policy"},
  };

  std::string googlePlayDeveloperPageLink;
  std::string amazonDeveloperPageLink;
  std::string appstoreDeveloperPageLink;
  std::string googlePlayRateUsLinkPrefix;
  std::string amazonRateUsLinkPrefix;
  std::string appstoreRateUsLink;
  // No default: the asset sets it.
  std::string facebookPageLink;
  std::string privacyPolicyLink;

  // The defaults from the settings of the running world.
  PromoData();

  // The game's own store page: the rating prefix and the package id of the installed application.
  std::string RateUsLink() const;
  const std::string& DeveloperPageLink() const { return googlePlayDeveloperPageLink; }
  const std::string& FacebookPageLink() const { return facebookPageLink; }
  const std::string& PrivacyPolicyLink() const { return privacyPolicyLink; }

  static void Describe(engine::TypeBuilder<PromoData, engine::DataAsset>& t);

 private:
  std::string* FieldNamed(std::string_view name);
};

}  // namespace Harrowdale::Promo

/*
 * Fills the promo addresses in layers while the object is being constructed: the built-in table
 * first, then a setting of the same name where one exists. Describe binds the members to those
 * same names for the asset's data, and the link getters return whatever the members hold when
 * called.
 */
#include "game/Harrowdale/Promo/PromoData.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/World.hpp"

namespace Harrowdale::Promo {

PromoData::PromoData() {
  const engine::Settings* settings = nullptr;
  // Without a world there are no settings to ask, and the built-in addresses stand.
  if (engine::World* world = engine::World::CurrentOrNull()) settings = &world->Get<engine::Settings>();
  for (const Default& each : kDefaults) {
    std::string* field = FieldNamed(each.field);
    *field = std::string(each.address);
    if (settings == nullptr) continue;
    // A setting that is present wins even when its text is empty.
    if (std::optional<std::string> set = settings->GetString(each.field)) *field = *set;
  }
}

// The last return also serves names not tested above, so a new row in kDefaults needs its own test
// here or it would overwrite the privacy policy.
std::string* PromoData::FieldNamed(std::string_view name) {
  if (name == "googlePlayDeveloperPageLink") return &googlePlayDeveloperPageLink;
  if (name == "amazonDeveloperPageLink") return &amazonDeveloperPageLink;
  if (name == "appstoreDeveloperPageLink") return &appstoreDeveloperPageLink;
  if (name == "googlePlayRateUsLinkPrefix") return &googlePlayRateUsLinkPrefix;
  if (name == "amazonRateUsLinkPrefix") return &amazonRateUsLinkPrefix;
  if (name == "appstoreRateUsLink") return &appstoreRateUsLink;
  return &privacyPolicyLink;
}

void PromoData::Describe(engine::TypeBuilder<PromoData, engine::DataAsset>& t) {
  t.Field("googlePlayDeveloperPageLink", &PromoData::googlePlayDeveloperPageLink);
  t.Field("amazonDeveloperPageLink", &PromoData::amazonDeveloperPageLink);
  t.Field("appstoreDeveloperPageLink", &PromoData::appstoreDeveloperPageLink);
  t.Field("googlePlayRateUsLinkPrefix", &PromoData::googlePlayRateUsLinkPrefix);
  t.Field("amazonRateUsLinkPrefix", &PromoData::amazonRateUsLinkPrefix);
  t.Field("appstoreRateUsLink", &PromoData::appstoreRateUsLink);
  t.Field("facebookPageLink", &PromoData::facebookPageLink);
  t.Field("privacyPolicyLink", &PromoData::privacyPolicyLink);
}

std::string PromoData::RateUsLink() const {
  // Needs a running world, unlike the constructor. A prefix ending in "id=" and the package
  // com.example.game end up as "id=com.example.game".
  return googlePlayRateUsLinkPrefix + engine::World::Current().Get<engine::Platform>().PackageId();
}

}  // namespace Harrowdale::Promo

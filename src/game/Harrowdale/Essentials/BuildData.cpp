/*
 * Ties the fields of the build record to the names the reflection system knows them by; the
 * accessors and store symbols are left out.
 */
#include "game/Harrowdale/Essentials/BuildData.hpp"

namespace Harrowdale::Essentials {

void BuildData::Describe(engine::TypeBuilder<BuildData, engine::DataAsset>& t) {
  t.Field("companyName", &BuildData::companyName);
  t.Field("gameName", &BuildData::gameName);
  // This enum and Store get their value names from the EnumNames tables beside the class.
  t.Field("screenOrientation", &BuildData::screenOrientation);
  t.Field("appVersionCode", &BuildData::appVersionCode);
  t.Field("buildCode", &BuildData::buildCode);
  t.Field("appBundleID", &BuildData::appBundleID);
  t.Field("targetOSVersion", &BuildData::targetOSVersion);
  t.Field("splitBinary", &BuildData::splitBinary);
  t.Field("appStore", &BuildData::appStore);
}

}  // namespace Harrowdale::Essentials

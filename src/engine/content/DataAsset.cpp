#include "engine/content/DataAsset.hpp"

#include <nlohmann/json.hpp>

namespace engine::detail {

bool ReadAssetPath(const nlohmann::json& value, std::string& path, bool& isNull, LoadContext& context) {
  isNull = value.is_null();
  if (isNull) return true;
  if (!value.is_string()) {
    context.Fail("expected the resources path of a data asset or null, got " +
                 std::string(value.type_name()));
    return false;
  }
  path = value.get<std::string>();
  return true;
}

void WriteAssetPath(const DataAsset* asset, nlohmann::json& out) {
  if (asset != nullptr) {
    out = asset->path();
  } else {
    out = nullptr;
  }
}

}  // namespace engine::detail

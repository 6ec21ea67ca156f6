/*
 * Converts between JSON and shared text assets: a string is a path loaded through the context, and
 * null stands for no text.
 */
#include "engine/content/TextAsset.hpp"

#include <nlohmann/json.hpp>

namespace engine::detail {

bool ReadTextAsset(const nlohmann::json& value, std::shared_ptr<const TextAsset>& out, LoadContext& context) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (!value.is_string()) {
    context.Fail("expected a text path or null, got " + std::string(value.type_name()));
    return false;
  }
  // Held in a local first, so that a failed load leaves `out` unchanged.
  std::shared_ptr<const TextAsset> loaded = context.LoadText(value.get<std::string>());
  if (!loaded) return false;
  out = std::move(loaded);
  return true;
}

void WriteTextAsset(const std::shared_ptr<const TextAsset>& value, nlohmann::json& out) {
  if (value) {
    out = value->path();
  } else {
    out = nullptr;
  }
}

}  // namespace engine::detail

/*
 * Maps a graphics quality to its frame budget and turns settings text into enum values. Everything
 * here is static and reads no object state, so it can run before a RenderSettings exists.
 */
#include "engine/render/RenderSettings.hpp"

namespace engine {

RenderBudget RenderSettings::BudgetFor(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::Low:
      return {.shadows = false,
              .shadowMapSize = 1024,
              .pointLights = 2,
              .particles = 0.35f,
              .surfaceDetail = false};
    case GraphicsQuality::Medium:
      return {
          .shadows = true, .shadowMapSize = 1024, .pointLights = 4, .particles = 0.6f, .surfaceDetail = true};
    case GraphicsQuality::High:
      break;
  }
  // High takes the defaults written in RenderBudget, so changing those changes High.
  return {};
}

std::optional<GraphicsQuality> RenderSettings::Parse(std::string_view text) {
  for (const EnumName& each : EnumNames<GraphicsQuality>::values) {
    // The match is exact, capitals included, and the cast needs the table's numbers to equal the
    // enumerators'.
    if (text == each.name) return static_cast<GraphicsQuality>(each.value);
  }
  return std::nullopt;
}

std::optional<GraphicsApi> RenderSettings::ParseApi(std::string_view text) {
  for (const EnumName& each : EnumNames<GraphicsApi>::values) {
    if (text == each.name) return static_cast<GraphicsApi>(each.value);
  }
  return std::nullopt;
}

}  // namespace engine

#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// How much the renderer draws: slow devices turn shadows, point lights and particles down.
enum class GraphicsQuality {
  Low,
  Medium,
  High,
};

template <>
struct EnumNames<GraphicsQuality> {
  static constexpr std::array<EnumName, 3> values{{{0, "low"}, {1, "medium"}, {2, "high"}}};
};

// The graphics API the renderer draws with: desktop OpenGL 3.3, or OpenGL ES 3.0 as on a phone.
enum class GraphicsApi {
  OpenGl,
  OpenGlEs,
};

template <>
struct EnumNames<GraphicsApi> {
  static constexpr std::array<EnumName, 2> values{{{0, "gl"}, {1, "gles"}}};
};

// What one quality allows a frame.
struct RenderBudget {
  bool shadows = true;
  int shadowMapSize = 2048;
  // Point lights lit per frame, the strongest seen first.
  int pointLights = 8;
  // The share of each effect's particles that is made.
  float particles = 1.0f;
  // Surface detail (normal maps and specular highlights).
  bool surfaceDetail = true;
};

// The quality in force, reached as world.Get<engine::RenderSettings>(). High until a renderer sets
// it from the player's settings.
class RenderSettings : public Subsystem {
 public:
  // The settings file's key: "low", "medium" or "high".
  static constexpr std::string_view kSetting = "graphics";
  // The settings file's key for the graphics API: "gl" (the default) or "gles".
  static constexpr std::string_view kRendererSetting = "renderer";

  explicit RenderSettings(World&) {}

  GraphicsQuality quality() const { return quality_; }
  void SetQuality(GraphicsQuality quality) { quality_ = quality; }
  RenderBudget budget() const { return BudgetFor(quality_); }

  static RenderBudget BudgetFor(GraphicsQuality quality);
  // "low", "medium" or "high"; nothing for any other text.
  static std::optional<GraphicsQuality> Parse(std::string_view text);
  // "gl" or "gles"; nothing for any other text.
  static std::optional<GraphicsApi> ParseApi(std::string_view text);

 private:
  GraphicsQuality quality_ = GraphicsQuality::High;
};

}  // namespace engine

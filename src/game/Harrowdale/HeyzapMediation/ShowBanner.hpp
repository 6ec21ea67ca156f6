#pragma once

#include <array>
#include <cstdint>

#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/Behaviour.hpp"

namespace Harrowdale::HeyzapMediation {

// Shows the game's one banner while its object is enabled, and releases it when disabled (also
// while another ShowBanner is still enabled: there is only one banner).
class ShowBanner : public engine::Behaviour {
 public:
  enum class BannerPosition : int32_t { Top = 0, Bottom = 1 };

  BannerPosition bannerPosition = BannerPosition::Top;

  static void Describe(engine::TypeBuilder<ShowBanner, engine::Behaviour>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Harrowdale::HeyzapMediation

template <>
struct engine::EnumNames<Harrowdale::HeyzapMediation::ShowBanner::BannerPosition> {
  static constexpr std::array<engine::EnumName, 2> values{{{0, "Top"}, {1, "Bottom"}}};
};

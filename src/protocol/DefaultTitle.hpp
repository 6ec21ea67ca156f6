#pragma once

#include <string_view>

namespace protocol {

// The title id the game and skirmish-backend agree on when neither is told another: the game logs
// in with it to a backend named by its address alone (its bundled one included), and
// skirmish-backend serves it unless --title-id says otherwise.
inline constexpr std::string_view kDefaultTitleId = "SKIRMISHLOCAL";

}  // namespace protocol

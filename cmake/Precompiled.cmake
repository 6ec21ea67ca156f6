# Headers nearly every file of a layer reads (the standard library, glm, the JSON library): compiled
# once per target instead of once per file, which is most of the build's time.
set(SKIRMISH_COMMON_HEADERS
    <algorithm> <any> <cstdint> <filesystem> <functional> <map> <memory> <optional> <random> <set>
    <string> <string_view> <unordered_map> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <nlohmann/json.hpp>)

function(skirmish_precompile target)
  target_precompile_headers(${target} PRIVATE ${SKIRMISH_COMMON_HEADERS} ${ARGN})
endfunction()

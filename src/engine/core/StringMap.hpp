#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Containers keyed by text that are looked up with a std::string_view or a literal as well, without
// making a std::string for each lookup.

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

template <class V>
using StringMap = std::map<std::string, V, std::less<>>;
using StringSet = std::set<std::string, std::less<>>;
template <class V>
using StringHashMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;
using StringHashSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

}  // namespace engine

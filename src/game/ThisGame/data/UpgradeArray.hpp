#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/reflect/FieldCodec.hpp"
#include "game/ThisGame/data/Upgrade.hpp"

// The upgrades of one character. Copies share the array: a copy of a character record (the shop's
// ShowingCharacter, say) still refers to the data asset's own upgrades, so writing an upgrade through
// any copy changes the asset.
class UpgradeArray {
 public:
  UpgradeArray() : upgrades_(std::make_shared<std::vector<Upgrade>>()) {}
  explicit UpgradeArray(std::vector<Upgrade> upgrades)
      : upgrades_(std::make_shared<std::vector<Upgrade>>(std::move(upgrades))) {}

  size_t size() const { return upgrades_->size(); }
  bool empty() const { return upgrades_->empty(); }
  // Elements of the shared array: writable through any copy, as the array is the asset's.
  Upgrade& operator[](size_t index) const { return (*upgrades_)[index]; }
  std::vector<Upgrade>::iterator begin() const { return upgrades_->begin(); }
  std::vector<Upgrade>::iterator end() const { return upgrades_->end(); }

  const std::vector<Upgrade>& items() const { return *upgrades_; }
  bool SharesWith(const UpgradeArray& other) const { return upgrades_ == other.upgrades_; }

 private:
  std::shared_ptr<std::vector<Upgrade>> upgrades_;
};

// In content an upgrade array is a plain array of upgrade records. Reading it gives the record a
// new array of its own; copying shares it, like copying the record in code.
template <>
struct engine::FieldCodec<UpgradeArray> {
  static constexpr FieldKind kind = FieldKind::Array;
  static void Copy(const UpgradeArray& source, UpgradeArray& target, const RefRemap&) { target = source; }
  static bool Read(const nlohmann::json& value, UpgradeArray& out, LoadContext& context) {
    std::vector<Upgrade> upgrades;
    if (!FieldCodec<std::vector<Upgrade>>::Read(value, upgrades, context)) return false;
    out = UpgradeArray(std::move(upgrades));
    return true;
  }
  static void Write(const UpgradeArray& value, nlohmann::json& out) {
    FieldCodec<std::vector<Upgrade>>::Write(value.items(), out);
  }
};

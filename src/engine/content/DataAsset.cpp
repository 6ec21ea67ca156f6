#include "engine/content/DataAsset.hpp"

namespace engine {

// Out of line so that the class's table of virtual functions is made once, here.
DataAsset::~DataAsset() = default;

void DataAsset::CheckFields(LoadContext&) {}

}  // namespace engine

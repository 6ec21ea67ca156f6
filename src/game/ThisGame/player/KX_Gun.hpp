#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "kits/shooter/Gun.hpp"

// A gun a player character can hold: the kit's, with the picture the weapon icon shows for it.
class KX_Gun : public shooter::Gun {
 public:
  std::shared_ptr<const engine::Picture> Icon;

  static void Describe(engine::TypeBuilder<KX_Gun, shooter::Gun>& t);
};

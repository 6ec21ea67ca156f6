#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "kits/shooter/Melee.hpp"

// A blade a player character can hold: the kit's, with the picture the weapon icon shows for it.
class KX_Melee : public shooter::Melee {
 public:
  std::shared_ptr<const engine::Picture> Icon;

  static void Describe(engine::TypeBuilder<KX_Melee, shooter::Melee>& t);
};

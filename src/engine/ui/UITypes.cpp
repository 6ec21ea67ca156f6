/*
 * Registers the concrete element types; UIElement, their base, is not among them, and a further
 * type needs its own line here.
 */
#include "engine/ui/UITypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

void RegisterUITypes(TypeRegistry& registry) {
  registry.Register<Button>();
  registry.Register<Image>();
  registry.Register<InputField>();
  registry.Register<Slider>();
  registry.Register<Text>();
}

}  // namespace engine

/*
 * Switches the first child of the owner's object on or off; without children it does nothing.
 */
#include "game/ThisGame/online/OnlineContent.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"

void OnlineContent::Show(engine::Component& owner, bool shown) {
  engine::Transform& transform = owner.sceneObject().transform();
  if (transform.childCount() == 0) return;
  transform.GetChild(0).sceneObject().SetActive(shown);
}

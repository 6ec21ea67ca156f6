#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace engine
namespace shooter {
class CharacterHealth;
class CharacterMotor;
class HealthBar;
}  // namespace shooter

// The display of the fight, over the level while it is in play: a crosshair where the shots go
// (tinted while it rests on an enemy), the rounds in the gun and the grenades left, the player's
// health as a figure and a bar, and what each hit does: the screen flashes red and a thud sounds
// when the player is hurt; a marker shows on the crosshair, a click sounds and the damage rises
// over the enemy when the player's shot, blade or grenade hurts one.
//
// It follows the character the level creates (or the one already in it) and redraws every frame
// after the updates. Every element is optional: the HUD shows what the level gives it.
class FightHud : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> crosshair;
  engine::Color crosshairColor{1.0f, 1.0f, 1.0f, 0.85f};
  engine::Color crosshairOnEnemyColor{1.0f, 0.3f, 0.25f, 0.95f};
  engine::Ref<engine::Text> hitMarker;
  engine::Ref<engine::Text> ammoText;
  engine::Ref<engine::Text> grenadeText;
  engine::Ref<engine::Text> healthText;
  engine::Ref<shooter::HealthBar> healthBar;
  // A full-screen picture whose alpha rises to hurtFlashAlpha when the player is hurt.
  engine::Ref<engine::Image> hurtFlash;
  float hurtFlashAlpha = 0.35f;
  // Rises over the enemy hit and fades.
  engine::Ref<engine::Text> damageNumber;
  engine::Ref<engine::AudioSource> audio;
  std::shared_ptr<const engine::AudioClip> hitSound;
  std::shared_ptr<const engine::AudioClip> hurtSound;
  // Seconds each kind of feedback lasts.
  float flashSeconds = 0.4f;
  float markerSeconds = 0.15f;
  float numberSeconds = 0.7f;

  // The character shown, or null.
  shooter::CharacterMotor* player() const;

  static void Describe(engine::TypeBuilder<FightHud, engine::Behaviour>& t);

 protected:
  void OnEnable() override;

 private:
  struct Watched {
    engine::Ref<shooter::CharacterHealth> health;
    float last = 0.0f;
  };

  void OnLateUpdate() override;
  void PlayerCreatedHandler(engine::Transform& player);
  void Follow(engine::SceneObject& player);
  bool FindPlayer();
  void ShowHealth(const shooter::CharacterHealth& health, bool feedback);
  void ShowAmmo(const shooter::CharacterMotor& motor);
  void WatchEnemies(const shooter::CharacterHealth* own, bool feedback);
  void EnemyHurt(const shooter::CharacterHealth& enemy, float damage);
  void AimCrosshair(const shooter::CharacterMotor& motor);
  // Everything it shows of the player, its weapon and the enemies, as they are after the updates.
  void Look();
  // The feedback of earlier hits wanes.
  void Fade(float deltaTime);
  void ShowFeedback();
  // Where a point of the world is on the screen, as fractions of it from its upper-left corner;
  // false when it is behind the camera or there is none.
  bool OnScreen(glm::vec3 point, glm::vec2& where) const;
  void Play(const std::shared_ptr<const engine::AudioClip>& clip);

  engine::Ref<shooter::CharacterMotor> motor_;
  float lastHealth_ = -1.0f;
  std::vector<Watched> watched_;
  int64_t lastFrame_ = -1;
  float flash_ = 0.0f;
  float marker_ = 0.0f;
  float number_ = 0.0f;
  glm::vec2 numberAt_{0.5f};

  engine::Subscription playerCreated_{*this, CharacterSpawner::OnPlayerCreated,
                                      &FightHud::PlayerCreatedHandler};
};

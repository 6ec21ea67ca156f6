/*
 * Draws the player's fight display by comparing each frame with the one before. OnLateUpdate fades
 * the running effects, finds the player if needed, lets Look read health, ammunition, enemies and
 * aim, and then ShowFeedback applies the result. The flash, hit marker and damage figure each run
 * on a share that is set to 1 by an event and falls to 0. The values in lastHealth_ and watched_
 * are compared only when lastFrame_ is exactly one frame back.
 */
#include "game/ThisGame/level/FightHud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Characters.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/HealthBar.hpp"

namespace {

// How far the damage figure rises while it fades, as a share of the screen's height.
constexpr float kNumberRise = 0.06f;
// Where the figure starts: above the enemy's feet.
constexpr float kNumberHeight = 2.2f;
// How far the crosshair looks for an enemy under it.
constexpr float kCrosshairReach = 150.0f;

engine::Color WithAlpha(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

}  // namespace

void FightHud::Describe(engine::TypeBuilder<FightHud, engine::Behaviour>& t) {
  t.Field("crosshair", &FightHud::crosshair);
  t.Field("crosshairColor", &FightHud::crosshairColor);
  t.Field("crosshairOnEnemyColor", &FightHud::crosshairOnEnemyColor);
  t.Field("hitMarker", &FightHud::hitMarker);
  t.Field("ammoText", &FightHud::ammoText);
  t.Field("grenadeText", &FightHud::grenadeText);
  t.Field("healthText", &FightHud::healthText);
  t.Field("healthBar", &FightHud::healthBar);
  t.Field("hurtFlash", &FightHud::hurtFlash);
  t.Field("hurtFlashAlpha", &FightHud::hurtFlashAlpha);
  t.Field("damageNumber", &FightHud::damageNumber);
  t.Field("audio", &FightHud::audio);
  t.Field("hitSound", &FightHud::hitSound);
  t.Field("hurtSound", &FightHud::hurtSound);
  t.Field("flashSeconds", &FightHud::flashSeconds);
  t.Field("markerSeconds", &FightHud::markerSeconds);
  t.Field("numberSeconds", &FightHud::numberSeconds);
}

shooter::CharacterMotor* FightHud::player() const {
  return motor_.Get();
}

void FightHud::OnEnable() {
  // What happened while the display was hidden (a cutscene, the pause) is no news when it shows.
  lastFrame_ = -1;
  flash_ = marker_ = number_ = 0.0f;
  // Applies the cleared shares at once, so no old marker or figure is left showing.
  ShowFeedback();
}

void FightHud::PlayerCreatedHandler(engine::Transform& player) {
  Follow(player.sceneObject());
}

void FightHud::Follow(engine::SceneObject& player) {
  motor_ = player.GetComponent<shooter::CharacterMotor>();
  // Makes the next look a first look, so the new character's health is not compared with the
  // former one's.
  lastFrame_ = -1;
  if (shooter::HealthBar* bar = healthBar.Get()) bar->SetTarget(&player);
}

// Searches the world only while no motor is held, which covers a player whose creation event this
// display did not hear.
bool FightHud::FindPlayer() {
  if (motor_) return true;
  for (shooter::CharacterMotor* motor : sceneObject().world().FindAll<shooter::CharacterMotor>()) {
    if (!motor->transform().root().sceneObject().CompareTag("Player")) continue;
    Follow(motor->transform().root().sceneObject());
    return true;
  }
  return false;
}

void FightHud::OnLateUpdate() {
  // Fading comes before Look, so an effect raised in this frame is drawn once at full strength.
  Fade(sceneObject().world().time().deltaTime());
  if (FindPlayer()) Look();
  ShowFeedback();
}

void FightHud::Look() {
  const shooter::CharacterMotor& motor = *motor_;
  const int64_t frame = sceneObject().world().time().frameCount();
  // Feedback only for what changed since the frame before: not for the first look at a character.
  const bool feedback = lastFrame_ >= 0 && frame == lastFrame_ + 1;
  lastFrame_ = frame;
  const shooter::CharacterHealth* health = motor.health();
  if (health != nullptr) ShowHealth(*health, feedback);
  ShowAmmo(motor);
  WatchEnemies(health, feedback);
  AimCrosshair(motor);
}

void FightHud::ShowHealth(const shooter::CharacterHealth& health, bool feedback) {
  // Health that is not a number is shown as full, and negative health as 0.
  const float now = std::isnan(health.Health) ? health.MaxHealth : std::max(health.Health, 0.0f);
  // Rounded up, so 0.3 health reads as 1 and 0 appears only when nothing is left.
  if (engine::Text* text = healthText.Get())
    text->SetText("HP " + std::to_string(static_cast<int>(std::ceil(now))));
  if (feedback && now < lastHealth_) {
    flash_ = 1.0f;
    Play(hurtSound);
  }
  lastHealth_ = now;
}

void FightHud::ShowAmmo(const shooter::CharacterMotor& motor) {
  if (engine::Text* text = ammoText.Get()) {
    const shooter::Gun* gun = motor.ActiveGun();
    if (gun == nullptr) {
      text->SetText("");
    } else if (gun->IsReloading()) {
      text->SetText("RELOADING");
    } else {
      text->SetText(std::to_string(gun->RoundsReady()) + " / " + std::to_string(gun->ClipSize));
    }
  }
  if (engine::Text* text = grenadeText.Get())
    text->SetText("GRENADES " + std::to_string(std::max(motor.GrenadeCount, 0)));
}

void FightHud::WatchEnemies(const shooter::CharacterHealth* own, bool feedback) {
  // Robots hurt no robots: whatever took an enemy's health this frame was the player's doing.
  if (feedback) {
    for (const Watched& watched : watched_) {
      const shooter::CharacterHealth* enemy = watched.health.Get();
      // An enemy whose object is already gone gives no figure, as there is no position to show it
      // at.
      if (enemy == nullptr) continue;
      // A dead enemy counts as 0: one last seen at 30 health reports 30 damage, whatever its
      // Health field holds now.
      const float now = enemy->IsDead() ? 0.0f : enemy->Health;
      if (now < watched.last) EnemyHurt(*enemy, watched.last - now);
    }
  }
  // Rebuilt even without feedback, so that the next frame has values to compare with.
  watched_.clear();
  for (shooter::CharacterHealth* living : sceneObject().world().Get<shooter::Characters>().Living()) {
    // A value that is not a number would make every later comparison false.
    if (living == own || std::isnan(living->Health)) continue;
    watched_.push_back({*living, living->Health});
  }
}

void FightHud::EnemyHurt(const shooter::CharacterHealth& enemy, float damage) {
  // Several enemies hurt in one frame share the one marker and figure: the last of them sets the
  // text and place, while the sound is asked for each time.
  marker_ = 1.0f;
  Play(hitSound);
  engine::Text* text = damageNumber.Get();
  if (text == nullptr) return;
  // Used when OnScreen finds no place: the middle of the screen, slightly above centre.
  glm::vec2 where{0.5f, 0.45f};
  OnScreen(enemy.transform().root().position() + engine::kUp * kNumberHeight, where);
  numberAt_ = where;
  number_ = 1.0f;
  // Shows at least 1: damage of 0.3 rounds to 0 but reads 1, and 12.5 reads 13.
  text->SetText(std::to_string(std::max(1, static_cast<int>(std::lround(damage)))));
}

void FightHud::AimCrosshair(const shooter::CharacterMotor& motor) {
  engine::Text* mark = crosshair.Get();
  if (mark == nullptr) return;
  bool onEnemy = false;
  if (const engine::Camera* camera = engine::Camera::Main(sceneObject().world())) {
    const auto hit = sceneObject().world().Get<engine::PhysicsWorld>().Raycast(
        camera->transform().position(), camera->transform().forward(), kCrosshairReach,
        engine::QueryTriggers::Ignore, &motor.transform().root().sceneObject());
    if (hit && hit->object) {
      // The ray may hit a part deep in the enemy, so the tag and health are looked up from its
      // root. A dead enemy leaves the crosshair in its normal colour.
      const engine::SceneObject& root = hit->object->transform().root().sceneObject();
      const auto* health = root.GetComponentInChildren<shooter::CharacterHealth>();
      onEnemy = root.CompareTag("Enemy") && health != nullptr && !health->IsDead();
    }
  }
  mark->color = onEnemy ? crosshairOnEnemyColor : crosshairColor;
}

void FightHud::Fade(float deltaTime) {
  auto down = [&](float& share, float seconds) {
    // With 0.5 seconds and a frame of 0.1, a share of 1 falls to 0.8. A duration of 0 or less
    // clears the share at the next fade and avoids the division.
    share = seconds > 0.0f ? std::max(0.0f, share - deltaTime / seconds) : 0.0f;
  };
  down(flash_, flashSeconds);
  down(marker_, markerSeconds);
  down(number_, numberSeconds);
}

void FightHud::ShowFeedback() {
  // Replaces only the alpha, so the image keeps its authored tint.
  if (engine::Image* image = hurtFlash.Get()) image->color = WithAlpha(image->color, hurtFlashAlpha * flash_);
  if (engine::Text* mark = hitMarker.Get()) mark->SetEnabled(marker_ > 0.0f);
  if (engine::Text* text = damageNumber.Get()) {
    text->SetEnabled(number_ > 0.0f);
    // Opaque for the first half of its life, then fading: a share of 0.75 gives alpha 1, and 0.25
    // gives 0.5.
    text->color = WithAlpha(text->color, std::min(1.0f, 2.0f * number_));
    // Smaller y is higher on the screen: at a share of 0.5 the figure has risen by 0.03 of the
    // height.
    text->layout.anchor = {numberAt_.x, numberAt_.y - kNumberRise * (1.0f - number_)};
  }
}

// Leaves where unchanged when it returns false, which is how the caller's default place survives.
bool FightHud::OnScreen(glm::vec3 point, glm::vec2& where) const {
  const engine::Camera* camera = engine::Camera::Main(sceneObject().world());
  if (camera == nullptr) return false;
  const float aspect = sceneObject().world().Get<engine::Screen>().aspect();
  const glm::vec4 clip = camera->ProjectionMatrix(aspect) * camera->ViewMatrix() * glm::vec4(point, 1.0f);
  // A point behind the camera has no positive w, and dividing by it would mirror the point onto
  // the screen. The negated test also rejects a value that is not a number.
  if (!(clip.w > 1e-4f)) return false;
  // Device coordinates run from -1 to 1 with y upwards, the layout from 0 to 1 with y downwards:
  // (0.5, 0.5) becomes (0.75, 0.25). Points off the screen are clamped to its edge.
  const glm::vec2 device = glm::vec2(clip) / clip.w;
  where = {std::clamp(0.5f + 0.5f * device.x, 0.0f, 1.0f), std::clamp(0.5f - 0.5f * device.y, 0.0f, 1.0f)};
  return true;
}

void FightHud::Play(const std::shared_ptr<const engine::AudioClip>& clip) {
  engine::AudioSource* source = audio.Get();
  // A missing clip, or a source that is absent or inactive, is skipped without a sound.
  if (clip && source != nullptr && source->isActiveAndEnabled()) source->PlayOneShot(clip);
}

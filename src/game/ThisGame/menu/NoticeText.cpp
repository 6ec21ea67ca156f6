/*
 * Shows one line at a time and hides it by comparing real time with hideAt_, where a negative
 * value means nothing is due.
 */
#include "game/ThisGame/menu/NoticeText.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"

void NoticeText::Describe(engine::TypeBuilder<NoticeText, engine::Behaviour>& t) {
  t.Field("text", &NoticeText::text);
  t.Field("seconds", &NoticeText::seconds);
  t.Operation("Show", &NoticeText::Show);
}

void NoticeText::OnStart() {
  // A Show that came before start has already set hideAt_, and its line stays up.
  if (hideAt_ < 0.0 && text) text->sceneObject().SetActive(false);
}

void NoticeText::Show(const std::string& line) {
  if (!text) return;
  text->SetText(line);
  text->sceneObject().SetActive(true);
  // A new line restarts the wait: with 2 seconds, shows at 10 and 11 hide at 13.
  hideAt_ = sceneObject().world().time().unscaledTime() + seconds;
}

void NoticeText::OnUpdate() {
  if (hideAt_ < 0.0 || sceneObject().world().time().unscaledTime() < hideAt_) return;
  hideAt_ = -1.0;
  if (text) text->sceneObject().SetActive(false);
}

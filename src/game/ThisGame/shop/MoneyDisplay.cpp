/*
 * Writes the current amount of money into a text, reading it afresh on each redraw.
 */
#include "game/ThisGame/shop/MoneyDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <string>

#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/EconomyData.hpp"

void MoneyDisplay::Describe(engine::TypeBuilder<MoneyDisplay, engine::Behaviour>& t) {
  // The economy data is a described field here, not fetched from DataHolder at creation.
  t.Field("economyData", &MoneyDisplay::economyData);
  t.Field("text", &MoneyDisplay::text);
}

void MoneyDisplay::OnStart() {
  Redraw();
}

void MoneyDisplay::Redraw() {
  if (economyData && text) text->SetText(std::to_string(economyData->GetMoney()));
}

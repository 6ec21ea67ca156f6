/*
 * Shows one fixed line through the assigned notice when a purchase-failed event arrives; without a
 * notice it does nothing.
 */
#include "game/ThisGame/shop/PurchaseRefusalNotice.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

void PurchaseRefusalNotice::Describe(engine::TypeBuilder<PurchaseRefusalNotice, engine::Behaviour>& t) {
  t.Field("notice", &PurchaseRefusalNotice::notice);
}

void PurchaseRefusalNotice::RefusedHandler() {
  if (notice) notice->Show(NOT_ENOUGH_MONEY);
}

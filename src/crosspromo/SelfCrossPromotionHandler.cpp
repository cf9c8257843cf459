/*
 * Supplies the shared tile handler with what sets the promotion window apart: its profile, its
 * gate key and its sprite getter.
 */
#include "crosspromo/SelfCrossPromotionHandler.h"

#include "crosspromo/SelfCrossPromoUtils.h"

using Orvane::SelfCrossPromo::SelfCrossPromoUtils;

const PromoProfile SelfCrossPromotionHandler::profile =
    promoProfileOf<SelfCrossPromoUtils, SelfCrossPromotionHandler>("SelfCrossPromo: ", false, true);

SelfCrossPromotionHandler::SelfCrossPromotionHandler()
    : PromoHandlerOf(profile, gateKey, &SelfCrossPromoUtils::GetSprite) {}

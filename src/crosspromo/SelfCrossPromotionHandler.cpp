#include "crosspromo/SelfCrossPromotionHandler.h"

#include "crosspromo/SelfCrossPromoUtils.h"

using Orvane::SelfCrossPromo::SelfCrossPromoUtils;

const PromoProfile SelfCrossPromotionHandler::profile{"SelfCrossPromo: ",
                                                      &SelfCrossPromoUtils::GetSettingsFilePath,
                                                      &SelfCrossPromoUtils::ConfigFileExists,
                                                      &SelfCrossPromoUtils::GetImagePath,
                                                      &SelfCrossPromotionHandler::_updatesChecked,
                                                      false,
                                                      true,
                                                      SelfCrossPromoUtils::ICON_PREFIX};

SelfCrossPromotionHandler::SelfCrossPromotionHandler()
    : PromoTileHandler(profile, gateKey, &SelfCrossPromoUtils::GetSprite) {}

bool& SelfCrossPromotionHandler::_updatesChecked() {
    return Engine::current().module<PromoRunState>().selfCrossPromoChecked;
}

#include "crosspromo/NativeAdsHandler.h"

#include "crosspromo/NativeAdsUtils.h"

using Orvane::SelfCrossPromo::NativeAdsUtils;

const PromoProfile NativeAdsHandler::profile{"NativeAds: ",
                                             &NativeAdsUtils::GetSettingsFilePath,
                                             &NativeAdsUtils::ConfigFileExists,
                                             &NativeAdsUtils::GetImagePath,
                                             &NativeAdsHandler::_updatesChecked,
                                             false,
                                             true,
                                             NativeAdsUtils::ICON_PREFIX};

NativeAdsHandler::NativeAdsHandler() : PromoTileHandler(profile, gateKey, &NativeAdsUtils::GetSprite) {}

bool& NativeAdsHandler::_updatesChecked() { return Engine::current().module<PromoRunState>().nativeAdsChecked; }

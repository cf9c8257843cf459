/*
 * Fixes the tile's profile: this app's own entry is dropped and icons are not requested while
 * offline.
 */
#include "crosspromo/NativeAdsHandler.h"

#include "crosspromo/NativeAdsUtils.h"

using Orvane::SelfCrossPromo::NativeAdsUtils;

const PromoProfile NativeAdsHandler::profile =
    promoProfileOf<NativeAdsUtils, NativeAdsHandler>("NativeAds: ", false, true);

NativeAdsHandler::NativeAdsHandler() : PromoHandlerOf(profile, gateKey, &NativeAdsUtils::GetSprite) {}

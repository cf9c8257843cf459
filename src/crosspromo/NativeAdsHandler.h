// The promoted-app tile: one promoted app at a time in an image tile, a
// new random pick every 2 seconds; its button opens the app's store page.
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoHandlerOf.h"
#include "crosspromo/PromoTileHandler.h"

class NativeAdsHandler : public PromoHandlerOf<NativeAdsHandler, PromoTileHandler> {
public:
    using CrossPromoDescriptor = PromoDescriptor;

    static constexpr const char* gateKey = "NativeAdsHandle";
    static const PromoProfile profile;
    static constexpr bool PromoRunState::*updatesFlag = &PromoRunState::nativeAdsChecked;

    NativeAdsHandler();

    Routine updateNativeAds(std::string responseJson) { return updateDescriptor(std::move(responseJson)); }
};

// The promoted-app tile: one promoted app at a time in an image tile, a
// new random pick every 2 seconds; its button opens the app's store page.
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoTileHandler.h"

class NativeAdsHandler : public PromoTileHandler {
public:
    using AppItem = PromoAppItem;
    using CrossPromoDescriptor = PromoDescriptor;
    using RoutineWithData = PromoRoutineWithData;

    static constexpr const char* gateKey = "NativeAdsHandle";
    static const PromoProfile profile;

    NativeAdsHandler();

    static bool& _updatesChecked();
    static AppItem parseItem(const Json& app) { return PromoHandler::parseItem(app); }
    static std::shared_ptr<CrossPromoDescriptor> parseResponse(const std::string& json) {
        return parseDescriptor(json, profile);
    }
    Routine updateNativeAds(std::string responseJson) { return updateDescriptor(std::move(responseJson)); }
};

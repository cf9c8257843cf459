// What every cross-promotion handler has besides its base: the names of the
// descriptor's parts its callers use, its run's once-only update flag, the
// readers of its descriptor with its own profile, and that profile made
// from the utilities that place its files.
//   class NativeAdsHandler : public PromoHandlerOf<NativeAdsHandler, PromoTileHandler> {
//       static constexpr bool PromoRunState::*updatesFlag = &PromoRunState::nativeAdsChecked;
//   };
//   const PromoProfile NativeAdsHandler::profile =
//       promoProfileOf<NativeAdsUtils, NativeAdsHandler>("NativeAds: ", false, true);
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoHandler.h"
#include "platform/core/Engine.h"

template <class Handler, class Base>
class PromoHandlerOf : public Base {
public:
    using AppItem = PromoAppItem;
    using RoutineWithData = PromoRoutineWithData;

    static bool& _updatesChecked() { return Engine::current().module<PromoRunState>().*Handler::updatesFlag; }
    static AppItem parseItem(const Json& app) { return PromoHandler::parseItem(app); }
    static std::shared_ptr<PromoDescriptor> parseResponse(const std::string& json) {
        return PromoHandler::parseDescriptor(json, Handler::profile);
    }

protected:
    using Base::Base;
};

template <class Utils, class Handler>
PromoProfile promoProfileOf(const char* prefix, bool keepsOwnEntry, bool iconsNeedNetwork) {
    return {prefix,
            &Utils::GetSettingsFilePath,
            &Utils::ConfigFileExists,
            &Utils::GetImagePath,
            &Handler::_updatesChecked,
            keepsOwnEntry,
            iconsNeedNetwork,
            Utils::ICON_PREFIX};
}

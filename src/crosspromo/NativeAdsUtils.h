// Cache and icon files of the promoted-app tile.
#pragma once

#include "crosspromo/PromoFiles.h"

namespace Orvane::SelfCrossPromo {
class NativeAdsUtils : public PromoFiles<NativeAdsUtils> {
public:
    static constexpr const char* MORE_APPS_FILENAME = "Orvane_NativeAds.json";
    static constexpr const char* ICON_PREFIX = "NativeAds_";
};
}  // namespace Orvane::SelfCrossPromo

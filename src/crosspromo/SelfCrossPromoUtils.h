// Cache and icon files of the promotion window.
#pragma once

#include "crosspromo/PromoFiles.h"

namespace Orvane::SelfCrossPromo {
class SelfCrossPromoUtils : public PromoFiles<SelfCrossPromoUtils> {
public:
    static constexpr const char* MORE_APPS_FILENAME = "Orvane_SelfCrossPromo.json";
    static constexpr const char* ICON_PREFIX = "SelfCrossPromo_";
};
}  // namespace Orvane::SelfCrossPromo

// Cache and icon files of the more-apps page.
#pragma once

#include "crosspromo/PromoFiles.h"

namespace Orvane::MoreAppsPage {
class Utils : public PromoFiles<Utils> {
public:
    static constexpr const char* MORE_APPS_FILENAME = "Orvane_MoreApps.json";
    static constexpr const char* ICON_PREFIX = "MoreAppIcon_";
};
}  // namespace Orvane::MoreAppsPage

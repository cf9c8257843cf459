#include "ads/RegisterAds.h"

#include "platform/core/Registry.h"

void registerAdsComponents(ComponentRegistry& /*registry*/) {}

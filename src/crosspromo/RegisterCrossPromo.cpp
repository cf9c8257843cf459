/*
 * Describes the cross-promotion components to the registry, pairing each field or operation name
 * with a member pointer. Two templates layer the shared part: promoFields adds what all three
 * handlers have, and tileFields builds on it for the tile and the window. Both return the builder,
 * so a component's own fields can be chained after them.
 */
#include "crosspromo/RegisterCrossPromo.h"

#include "crosspromo/ItemLoader.h"
#include "crosspromo/ItemView.h"
#include "crosspromo/MoreAppsHandler.h"
#include "crosspromo/MoreAppsScrollController.h"
#include "crosspromo/NativeAdsHandler.h"
#include "crosspromo/SelfCrossPromotionHandler.h"
#include "platform/core/Registry.h"

namespace {
// The fields every handler shares, and those of the tile and the window.
template <class T>
TypeBuilder<T>& promoFields(TypeBuilder<T>& type) {
    // A type without one of these members fails to compile here, but nothing checks that a string
    // matches the member beside it, so keep the two in step when renaming.
    return type.field("configFileUrl", &T::configFileUrl)
        .field("logOn", &T::logOn)
        .field("downloadTimeoutSeconds", &T::downloadTimeoutSeconds)
        .field("maxDescriptorBytes", &T::maxDescriptorBytes)
        .field("maxIconBytes", &T::maxIconBytes);
}

template <class T>
TypeBuilder<T>& tileFields(TypeBuilder<T>& type) {
    // For the window, `&T::link` points to a member of its base PromoTileHandler, so a field moved
    // out of that base must still be reachable through T.
    return promoFields(type)
        .field("link", &T::link)
        .field("PromoImage", &T::PromoImage)
        .field("PlayBtn", &T::PlayBtn)
        .field("PromoTitle", &T::PromoTitle)
        .field("PromoView", &T::PromoView)
        .operation("GoToLink", &T::GoToLink);
}
}  // namespace

void registerCrossPromoComponents(ComponentRegistry& registry) {
    using namespace Orvane::MoreAppsPage;
    auto tile = registry.add<NativeAdsHandler>("NativeAdsHandler");
    tileFields(tile);
    auto window = registry.add<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
    tileFields(window)
        .field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
        .field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow);
    // The page takes only the shared fields, as it is not registered with a link, image or view of
    // its own.
    auto page = registry.add<MoreAppsHandler>("MoreAppsHandler");
    promoFields(page).field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn);

    registry.add<ItemLoader>("ItemLoader")
        .field("AndroidApps", &ItemLoader::AndroidApps)
        .field("IosApps", &ItemLoader::IosApps);
    registry.add<ItemView>("ItemView")
        .field("icon", &ItemView::icon)
        .field("appName", &ItemView::appName)
        .field("btn", &ItemView::btn);
    registry.add<MoreAppsScrollController>("MoreAppsScrollController")
        .field("_itemPrefab", &MoreAppsScrollController::_itemPrefab)
        .field("_fitter", &MoreAppsScrollController::_fitter)
        .field("_itemCount", &MoreAppsScrollController::_itemCount);
}

// The promotion window: one promoted app at a time in a window, a new
// random pick every 2 seconds. Put it on an object that stays active beside
// the window, so the app is ready before the window opens and the control
// that opens it (PromoView) appears only once there is an app to show.
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoHandlerOf.h"
#include "crosspromo/PromoTileHandler.h"
#include "platform/core/GameObject.h"

class SelfCrossPromotionHandler : public PromoHandlerOf<SelfCrossPromotionHandler, PromoTileHandler> {
public:
    using CrossPromoDescriptor = PromoDescriptor;

    static constexpr const char* gateKey = "PanelAds";
    static const PromoProfile profile;
    static constexpr bool PromoRunState::*updatesFlag = &PromoRunState::selfCrossPromoChecked;

    // Scene data: a second button and the window object.
    Ref<Button> OkBtn;
    Ref<GameObject> PromoWindow;

    SelfCrossPromotionHandler();

    Routine updateMoreAppsPage(std::string responseJson) { return updateDescriptor(std::move(responseJson)); }
};

// The more-apps page: built-in entries first, then every promoted app of
// the descriptor once its icon is on disk (never this app itself), each
// with a button to its store page. The button that opens the page stays
// hidden until the page has an entry.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/PromoHandler.h"
#include "platform/core/Ref.h"
#include "platform/presentation/Button.h"

class MoreAppsHandler : public PromoHandler {
public:
    using AppItem = PromoAppItem;
    using MoreAppsDescriptor = PromoDescriptor;
    using RoutineWithData = PromoRoutineWithData;
    using ItemContainer = PromoItemContainer;

    static const PromoProfile profile;

    Ref<Button> _moreAppsBtn;
    std::shared_ptr<RoutineWithData> cd;

    MoreAppsHandler();

    static bool& _updatesChecked();
    static AppItem parseItem(const Json& app) { return PromoHandler::parseItem(app); }
    static std::shared_ptr<MoreAppsDescriptor> parseResponse(const std::string& json) {
        return parseDescriptor(json, profile);
    }
    Routine updateMoreAppsPage(std::string responseJson) { return updateDescriptor(std::move(responseJson)); }

    void Start() override;
    Routine updateUI(bool forceReplace) override;
    // Opens the store's web page of `id` (refused unless it is a package
    // identifier).
    std::function<void()> getBtnAction(const std::string& id);
    void loadStaticItems();

private:
    Routine destroyLoaderLater(Ref<Component> loader);
};

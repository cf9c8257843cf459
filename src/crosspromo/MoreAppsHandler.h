// The more-apps page: built-in entries first, then every promoted app of
// the descriptor once its icon is on disk (never this app itself), each
// with a button to its store page. The button that opens the page stays
// hidden until the page has an entry.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/PromoHandler.h"
#include "crosspromo/PromoHandlerOf.h"
#include "platform/core/Ref.h"
#include "platform/presentation/Button.h"

class MoreAppsHandler : public PromoHandlerOf<MoreAppsHandler, PromoHandler> {
public:
    using MoreAppsDescriptor = PromoDescriptor;
    using ItemContainer = PromoItemContainer;

    static const PromoProfile profile;
    static constexpr bool PromoRunState::*updatesFlag = &PromoRunState::moreAppsChecked;

    Ref<Button> _moreAppsBtn;
    std::shared_ptr<RoutineWithData> cd;

    MoreAppsHandler();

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

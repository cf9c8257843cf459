/*
 * Fills the more-apps list in two passes: built-in entries at once, then the descriptor's apps,
 * whose icons may have to be downloaded first. The second pass is a coroutine, so the descriptor
 * can be replaced while it waits; it compares the current one with the one it began with and gives
 * up when they differ.
 */
#include "crosspromo/MoreAppsHandler.h"

#include <any>
#include <stdexcept>

#include "crosspromo/ItemLoader.h"
#include "crosspromo/MoreAppsPageUtils.h"
#include "crosspromo/MoreAppsScrollController.h"
#include "crosspromo/StoreLinks.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"

using Orvane::MoreAppsPage::ItemLoader;
using Orvane::MoreAppsPage::MoreAppsScrollController;
using Orvane::MoreAppsPage::Utils;

const PromoProfile MoreAppsHandler::profile = promoProfileOf<Utils, MoreAppsHandler>("MoreAppsPage: ", true, false);

MoreAppsHandler::MoreAppsHandler() : PromoHandlerOf(profile) {}

namespace {
MoreAppsScrollController& listOf(const Component& handler) {
    auto* list = handler.GetComponent<MoreAppsScrollController>();
    if (!list) throw std::runtime_error("MoreAppsHandler needs a MoreAppsScrollController on its object");
    return *list;
}

// The pointer form of any_cast gives null for an empty or differently typed result, so a download
// that left no bool counts as failed.
bool succeeded(const std::any& result) {
    const bool* value = std::any_cast<bool>(&result);
    return value && *value;
}
}  // namespace

void MoreAppsHandler::Start() {
    // Hidden before the built-in entries load, since loading them may show it again.
    _moreAppsBtn->gameObject().SetActive(false);
    loadStaticItems();
    // With a usable saved descriptor the update check waits for the end of updateUI; otherwise it
    // starts here.
    if (Utils::ConfigFileExists() && loadConfig()) StartCoroutine(updateUI(false));
    else checkForUpdates();
    logInfoIfOn(std::string(profile.prefix) + "data path: " + Utils::GetSettingsFilePath());
}

Routine MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        logError("MoreAppsPage: desciptor is NULL");
        co_return;
    }
    const auto shown = _currentDesc;
    bool cleared = false;
    MoreAppsScrollController& list = listOf(*this);
    const std::string own = Application::identifier();
    for (int i = 0; _currentDesc && i < _currentDesc->AppsCount; ++i) {
        // A forced refresh fetches icons again even when they are on disk.
        if (forceReplace || !Files::exists(Utils::GetImagePath(i))) {
            // This refresh owns the download it waits on (see the tile's).
            auto download = std::make_shared<RoutineWithData>(*this, downloadImage(i));
            cd = download;
            co_yield download->routine();
            if (!succeeded(download->result)) {
                if (shown != _currentDesc) co_return;
                logError("MoreAppsPage: Failded to load image");
                continue;
            }
        }
        // A newer list came meanwhile: its own refresh rebuilds the page.
        if (_currentDesc != shown) co_return;
        // Cleared only once a first icon is ready, so the built-in entries stay if every download
        // fails.
        if (!cleared) {
            list.ClearList();
            cleared = true;
        }
        if (!_currentDesc || i >= _currentDesc->AppsCount) break;
        // The index ties an app to its image file, so skipping this app must not renumber the
        // rest: with three apps and this one at index 1, images 0 and 2 are used.
        const AppItem& app = _currentDesc->Items[i];
        if (app.Id != own) list.AddItem({Utils::GetSprite(i), app.AppTitle, getBtnAction(app.Id)});
    }
    if (list.ItemCount() >= 1) _moreAppsBtn->gameObject().SetActive(true);
    // A forced refresh never asks for another check, which keeps refresh and check from chaining.
    if (!forceReplace && !_updatesChecked()) checkForUpdates();
}

std::function<void()> MoreAppsHandler::getBtnAction(const std::string& id) {
    // The id is captured by copy, as a tap can come after its descriptor is gone.
    return [id] {
        auto address = StoreLinks::storeWebLink(id);
        if (!address) {
            Debug::LogError("MoreAppsPage: Refused the store link for '" + id + "': not a package identifier");
            return;
        }
        Application::OpenURL(*address);
    };
}

void MoreAppsHandler::loadStaticItems() {
    auto* loader = GetComponent<ItemLoader>();
    if (!loader) return;
    MoreAppsScrollController& list = listOf(*this);
    const std::string own = Application::identifier();
    for (const auto& element : loader->AndroidApps) {
        if (element.AppId != own) list.AddItem({element.AppIcon, element.AppName, getBtnAction(element.AppId)});
    }
    if (list.ItemCount() >= 1) _moreAppsBtn->gameObject().SetActive(true);
    StartCoroutine(destroyLoaderLater(Ref<Component>(loader)));
}

Routine MoreAppsHandler::destroyLoaderLater(Ref<Component> loader) {
    co_yield WaitForSeconds{0.1f};
    // The Ref is read again after the wait, in case the loader has already been destroyed.
    if (Component* target = loader.get()) Destroy(target);
}

/*
 * Drives the display as a chain of routines: an enable picks the cache or a download, and updateUI
 * fetches missing icons one by one, draws an app and starts its own successor. Control leaves at
 * each co_yield, so the current list may be another one on resuming and is read again after the
 * downloads.
 */
#include "crosspromo/PromoTileHandler.h"

#include <any>

#include "crosspromo/StoreLinks.h"
#include "platform/core/Files.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Random.h"

namespace {
bool succeeded(const std::any& result) {
    // The pointer form of any_cast gives null for an empty result or another type, so a download
    // that produced nothing counts as failed instead of throwing.
    const bool* value = std::any_cast<bool>(&result);
    return value && *value;
}
}  // namespace

void PromoTileHandler::OnEnable() {
    const std::string prefix = profile_.prefix;
    if (!img)
        if (GameObject* view = PromoView.get()) view->SetActive(false);
    // Being online once stores the gate, so a later enable without a connection still gets past
    // the return below and can show the cache.
    if (isOnline()) PlayerPrefs::SetInt(gateKey_, 1);
    if (PlayerPrefs::GetInt(gateKey_, 0) != 1) return;
    if (profile_.configFileExists() && loadConfig()) StartCoroutine(updateUI(false));
    else if (isOnline()) checkForUpdates();
    logInfoIfOn(prefix + "data path: " + profile_.settingsFilePath());
}

Routine PromoTileHandler::updateUI(bool forceReplace) {
    const std::string prefix = profile_.prefix;
    if (!_currentDesc) {
        logError(prefix + "desciptor is NULL");
        co_return;
    }
    // A replaced list's app is no longer promoted: nothing of it stays on show.
    if (forceReplace) {
        img = nullptr;
        if (GameObject* view = PromoView.get()) view->SetActive(false);
    }
    // The list is tested again each round because it can change or go away during the wait below.
    for (int i = 0; _currentDesc && i < _currentDesc->AppsCount; ++i) {
        if (!forceReplace && Files::exists(profile_.imagePath(i))) continue;
        // This refresh owns the download it waits on; `cd` only shows the
        // latest one, and another refresh may take it meanwhile.
        auto download = std::make_shared<PromoRoutineWithData>(*this, downloadImage(i));
        cd = download;
        auto listed = _currentDesc;
        co_yield download->routine();
        // A download dropped because a newer list came meanwhile is no failure.
        if (!succeeded(download->result) && listed == _currentDesc) logIconFailure(i, prefix + "Failded to load image");
    }

    auto descriptor = _currentDesc;
    int count = descriptor ? static_cast<int>(descriptor->Items.size()) : 0;
    // The draw indexes Items directly, so it must stay below the count; an empty list skips the
    // block below.
    randomNumberofApps = count > 0 ? Random::Range(0, count) : 0;
    if (count > 0) {
        img = getSprite_(randomNumberofApps);
        id = descriptor->Items[randomNumberofApps].Id;
        // Without a sprite, the picture, title and link stay as they were, so the link still
        // matches the app on show although `id` has moved on.
        if (img) {
            PromoImage->sprite = img;
            link = id;
            if (Text* title = PromoTitle.get()) title->text = descriptor->Items[randomNumberofApps].AppTitle;
            if (GameObject* view = PromoView.get()) view->SetActive(true);
        }
    }

    if (!forceReplace && !profile_.updatesChecked() && isOnline()) checkForUpdates();
    co_yield WaitForSeconds{2.0f};
    // The next round is never forced, so icons already on disk are kept and only missing ones are
    // fetched.
    StartCoroutine(updateUI(false));
}

void PromoTileHandler::GoToLink() {
    auto address = StoreLinks::storeAppLink(link);
    if (!address) {
        logError(std::string(profile_.prefix) + "Refused the store link for '" + link + "': not a package identifier");
        return;
    }
    Application::OpenURL(*address);
}

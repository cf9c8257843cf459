/*
 * Keeps the parent item's collider off until a video is watched, then stores the unlock, turns the
 * collider on and destroys the lock's own object. Start takes the same path through VideoWatches
 * when the stored value is already 1.
 */
#include "ads/RewadedAdCaller.h"

#include "ads/InilizationRewardedVideo.h"
#include "ads/StaticRef.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"

namespace {
// A lock only makes sense under an item, so a missing parent is reported by name and not passed
// over.
GameObject& parentOf(const GameObject& lock) {
    GameObject* parent = lock.parent();
    if (!parent) throw ConfigurationError("RewadedAdCaller: the lock '" + lock.name() + "' has no parent item");
    return *parent;
}
}  // namespace

BoxCollider* RewadedAdCaller::parentCollider() const { return parentOf(gameObject()).GetComponent<BoxCollider>(); }

void RewadedAdCaller::Start() {
    // The item's name is the storage key: two items with the same name share one unlock, and a
    // renamed item is locked again.
    prefName = parentOf(gameObject()).name();
    if (PlayerPrefs::GetInt(prefName) == 1) {
        starting_ = true;
        VideoWatches();
        starting_ = false;
        return;
    }
    if (BoxCollider* collider = parentCollider()) collider->setEnabled(false);
    Debug::Log("Make Parent button Disable Or draging etc..");
}

void RewadedAdCaller::WatchRewardedVideo() {
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        StaticRef::instnace->ShowNoInternet();
        return;
    }
    InilizationRewardedVideo::callBackObject = &gameObject();
    StaticRef::instnace->offeredItem = prefName;
    StaticRef::instnace->ShowConformationVideo();
}

// Destroying the lock comes last, as the steps before it still use its parent and prefName.
void RewadedAdCaller::VideoWatches() {
    PlayerPrefs::SetInt(prefName, 1);
    if (BoxCollider* collider = parentCollider()) collider->setEnabled(true);
    Debug::Log("Make Parent button Enable Or draging etc..");
    if (!starting_)
        if (StaticRef* popups = StaticRef::instnace.get())
            popups->CelebrateUnlock(prefName, parentOf(gameObject()).transform().position());
    Destroy(gameObject());
}

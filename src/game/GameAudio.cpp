/*
 * Lets one copy listen for clicks and play the music, while a later one marks itself a duplicate
 * and takes its whole root object down in Awake. The two flags set there tell Start and OnDestroy
 * which case they are in.
 */
#include "game/GameAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Presentation.h"

namespace Tarnel {

void GameAudio::Awake() {
    for (GameAudio* other : FindObjectsOfType<GameAudio>()) {
        // Copies already giving way do not count; otherwise the one meant to stay could remove
        // itself too.
        if (other == this || other->duplicate_ || other->gameObject().isMarkedForDestruction()) continue;
        duplicate_ = true;
        GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        root->SetActive(false);
        Destroy(*root);
        return;
    }
    Ref<GameAudio> self(this);
    PresentationModule::of(Engine::current()).buttonClicked.add(this, [self](Button& button) {
        if (GameAudio* audio = self.get()) audio->Clicked(button);
    });
    listening_ = true;
}

void GameAudio::Start() {
    if (duplicate_) return;
    if (AudioSource* music = musicSource.get(); music && !music->isPlaying()) music->Play();
}

void GameAudio::OnDestroy() {
    // A duplicate never joined the event, and the engine or its presentation module may be gone by
    // now.
    if (!listening_ || !Engine::exists()) return;
    if (auto* presentation = Engine::current().findModule<PresentationModule>())
        presentation->buttonClicked.remove(this);
}

void GameAudio::Clicked(Button& /*button*/) { clickSource->PlayOneShot(clickSound); }

}  // namespace Tarnel

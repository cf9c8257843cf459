#include "game/SoundManager.h"

#include "platform/audio/AudioSource.h"

namespace Tarnel {

Ref<SoundManager> SoundManager::Instance;

void SoundManager::Awake() { Instance = this; }

void SoundManager::Win() { PlayEffect(winSound); }
void SoundManager::Lose() { PlayEffect(loseSound); }
void SoundManager::Cut() { PlayEffect(cutSound); }
void SoundManager::Hit() { PlayEffect(hitSound); }

void SoundManager::PlayEffect(const AudioClip& clip) { sfxSource->PlayOneShot(clip); }

}  // namespace Tarnel

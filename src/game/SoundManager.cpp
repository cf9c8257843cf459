/*
 * Plays the game's short effects through one shared source. The named calls pick a clip and all go
 * through `PlayEffect`, which weighs it against the recent plays of the same file.
 */
#include "game/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace Tarnel {

Ref<SoundManager> SoundManager::Instance;

void SoundManager::Awake() { Instance = this; }

void SoundManager::Win() { PlayEffect(winSound); }
void SoundManager::Lose() { PlayEffect(loseSound); }
void SoundManager::Cut() { PlayEffect(cutSound); }
void SoundManager::Hit() { PlayEffect(hitSound); }
void SoundManager::Star() { PlayEffect(starSound); }  // NOLINT(bugprone-virtual-near-miss)

void SoundManager::PlayEffect(const AudioClip& clip) {
    AudioSource& source = *sfxSource;
    if (!clip) {
        source.PlayOneShot(clip);
        return;
    }
    float now = Time::time();
    // An entry later than `now` means the clock has started over; kept, it would count as recent
    // until the clock caught up.
    std::erase_if(recent_, [now](const RecentPlay& play) { return now - play.at > crowdSeconds || play.at > now; });
    int crowd = static_cast<int>(std::count_if(recent_.begin(), recent_.end(),
                                               [&](const RecentPlay& play) { return play.file == clip.file(); }));
    // Volume is 2^-crowd: 1 for the first copy, 0.5 for the second, 0.25 for the third. The play
    // is recorded afterwards so it doesn't count itself.
    source.PlayOneShot(clip, std::ldexp(1.0f, -std::min(crowd, 16)));
    recent_.push_back({clip.file(), now});
}

}  // namespace Tarnel

// The listener's master volume (0..1, the app's mute switch) and global
// pause. Both belong to the running engine, start at 1 and unpaused, and
// survive scene loads. While paused, playing sounds hold and one-shots
// started meanwhile are dropped, so no burst of stale effects follows.
#pragma once

namespace AudioListener {
float volume();
void setVolume(float value);  // clamped to 0..1
bool pause();
void setPause(bool value);
}  // namespace AudioListener

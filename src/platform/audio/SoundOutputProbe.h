// Whether this machine has anywhere to play sound, asked before the audio
// subsystem is started: on a Linux machine without a sound card or a sound
// server, the ALSA fallback would print its own errors to the terminal
// before failing, so the game skips the attempt and says once that it
// plays silently instead.
#pragma once

#include <string>

struct SoundOutputProbe {
    std::string audioDriver;  // SDL_AUDIODRIVER: a driver chosen by hand is always tried
    std::string pulseServer;  // PULSE_SERVER
    std::string runtimeDir;   // XDG_RUNTIME_DIR: the per-user sound servers' sockets
    std::string cardList = "/proc/asound/cards";
    std::string systemPulseSocket = "/var/run/pulse/native";

    // The probe of this process's environment.
    static SoundOutputProbe ofThisMachine();
    // Empty when sound may play; else why not, for the log.
    std::string nothingToPlayOn() const;
};

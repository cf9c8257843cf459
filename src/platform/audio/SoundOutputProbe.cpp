/*
 * Looks for a sign of a sound server or card, first in the environment, then among sockets, then
 * in the kernel's card list, and stops at the first one found.
 */
#include "platform/audio/SoundOutputProbe.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

#ifdef __linux__
// Only Linux has sound servers and cards to look for.
bool exists(const std::string& path) {
    // A path that cannot be examined, say for lack of rights, counts as absent instead of
    // throwing.
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}
#endif
}  // namespace

SoundOutputProbe SoundOutputProbe::ofThisMachine() {
    SoundOutputProbe probe;
    probe.audioDriver = environment("SDL_AUDIODRIVER");
    probe.pulseServer = environment("PULSE_SERVER");
    probe.runtimeDir = environment("XDG_RUNTIME_DIR");
    return probe;
}

std::string SoundOutputProbe::nothingToPlayOn() const {
#ifndef __linux__
    return {};
#else
    if (!audioDriver.empty() || !pulseServer.empty()) return {};
    if (!runtimeDir.empty()) {
        const std::filesystem::path run(runtimeDir);
        if (exists((run / "pulse" / "native").string()) || exists((run / "pipewire-0").string())) return {};
    }
    if (exists(systemPulseSocket)) return {};
    // The kernel's list can exist without a card and then says so in its first line, so finding
    // the file proves nothing.
    std::ifstream cards(cardList);
    std::string first;
    if (cards && std::getline(cards, first) && !first.empty() && first.find("no soundcards") == std::string::npos)
        return {};
    return "no sound card or sound server found";
#endif
}

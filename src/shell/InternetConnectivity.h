// Tells whether the network is usable right now: pings a fixed public
// address and calls back with a verdict (true only for a reply within the
// time budget and at most 119 ms). One check at a time; a request that
// arrives during a check is dropped without a call back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"

class Ping;

class InternetConnectivity : public Behaviour {
public:
    using Callback = std::function<void(bool, const std::shared_ptr<Ping>&)>;
    using PingStarter = std::function<std::shared_ptr<Ping>(const std::string&)>;

    // A public DNS resolver: answers everywhere, by number, so no name lookup
    // is needed before the check.
    static constexpr const char* pingAddress = "8.8.8.8";
    static constexpr int slowestGoodReply = 119;  // milliseconds
    static constexpr float pollSeconds = 0.05f;

    float timeOut = 1.0f;  // seconds of budget for one check
    float tempTime = 0;    // budget used by the running check
    bool busy = false;

    static Ref<InternetConnectivity> _instance;  // the first checker created

    // How a check reaches the network; tests put a local stand-in here.
    PingStarter startPing;

    void Awake() override;
    void CheckInternetConnection(Callback action);

private:
    Routine pingRoutine(std::string address, Callback action);
};

/*
 * Runs a single ping as a coroutine: the request sets busy, the routine polls until a reply or the
 * end of the budget, then resets its state and reports.
 */
#include "shell/InternetConnectivity.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Ping.h"

Ref<InternetConnectivity> InternetConnectivity::_instance;

void InternetConnectivity::Awake() {
    if (!_instance) _instance = this;
}

void InternetConnectivity::CheckInternetConnection(Callback action) {
    if (busy) return;
    busy = true;
    StartCoroutine(pingRoutine(pingAddress, std::move(action)));
}

Routine InternetConnectivity::pingRoutine(std::string address, Callback action) {
    const WaitForSeconds wait{pollSeconds};
    std::shared_ptr<Ping> ping = startPing ? startPing(address) : Ping::start(address);
    while (!ping->isDone() && tempTime < timeOut) {
        tempTime += Time::deltaTime();
        co_yield wait;
    }

    // Both busy and tempTime are reset before the callback runs, so the callback can itself start
    // the next check.
    busy = false;
    Engine::current().log().write(Log::Level::Info, "Ping is : " + std::to_string(ping->time()));
    // Read before tempTime goes back to zero. A reply seen only once the budget is spent still
    // counts as a failure.
    bool withinBudget = tempTime < timeOut;
    tempTime = 0;
    if (withinBudget && ping->time() <= slowestGoodReply) {
        action(true, ping);
    } else {
        action(false, ping);
    }
}

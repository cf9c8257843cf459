// The workers behind web requests and pings, owned by the engine: every web
// request runs on one transfer thread (libcurl's multi interface, started
// with the first request), each ping on a short thread of its own. When the
// engine ends it cancels and joins them all, so no thread outlives the run
// time it reports to. In the browser the browser runs the transfers (fetch)
// and no thread is started.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

class Ping;
class WebRequest;
class WebTransfers;

class NetworkWorkers : public EngineModule {
public:
    explicit NetworkWorkers(Engine& /*engine*/);
    ~NetworkWorkers() override;
    static NetworkWorkers& of(Engine& engine) { return engine.module<NetworkWorkers>(); }

    void start(const std::shared_ptr<WebRequest>& request);
    void start(const std::shared_ptr<Ping>& ping);
    size_t running() const;
    // Joins the threads that have ended.
    void endFrame() override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
        std::weak_ptr<WebRequest> request;
    };
    void launch(std::function<void()> work, std::weak_ptr<WebRequest> request);

    std::atomic<bool> stopping_{false};
    std::vector<Worker> workers_;  // pings
#if !defined(__EMSCRIPTEN__)
    std::unique_ptr<WebTransfers> transfers_;
#endif
    struct BrowserTransfer;
    std::vector<std::shared_ptr<BrowserTransfer>> browserTransfers_;
};

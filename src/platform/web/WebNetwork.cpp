// Web requests and pings in the browser. Transfers run in the browser
// (fetch) and complete on the main thread between frames, so nothing here
// needs a thread: a request is polled as on the desktop.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/NetworkWorkers.h"
#include "platform/services/Ping.h"
#include "platform/services/WebRequest.h"

struct NetworkWorkers::BrowserTransfer {
    std::weak_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    bool ended = false;
};

namespace {
// The body is JavaScript.
// clang-format off
EM_JS(int, browserIsOnline, (), { return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0; });
// clang-format on
}  // namespace

NetworkWorkers::NetworkWorkers(Engine& /*engine*/) {}

NetworkWorkers::~NetworkWorkers() {
    for (auto& transfer : browserTransfers_) {
        if (transfer->fetch) emscripten_fetch_close(transfer->fetch);
        transfer->fetch = nullptr;
    }
}

void NetworkWorkers::start(const std::shared_ptr<WebRequest>& request) {
    auto transfer = std::make_shared<BrowserTransfer>();
    transfer->request = request;
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(0L, request->limits_.timeoutMilliseconds));
    attributes.userData = transfer.get();
    // Both ends come back on the main thread, from the browser's event loop.
    auto ended = [](emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<BrowserTransfer*>(fetch->userData);
        transfer->fetch = nullptr;
        transfer->ended = true;
        if (auto request = transfer->request.lock()) {
            request->responseCode_ = fetch->status;
            const size_t size = static_cast<size_t>(fetch->numBytes);
            // As on the desktop: where from (never with a password), the reason made printable.
            const std::string from = " (" + LogText::withoutSecrets(request->url()) + ")";
            const std::string reason = LogText::printable(fetch->statusText);
            if (request->cancelled_.load()) {
                request->finish("cancelled");
            } else if (fetch->status == 0) {
                request->finish((reason.empty() ? "the request failed (offline, refused or timed out)" : reason) +
                                from);
            } else if (size > request->limits_.maxBytes) {
                request->finish("the response is larger than " + std::to_string(request->limits_.maxBytes) + " bytes" +
                                from);
            } else if (fetch->status < 200 || fetch->status > 299) {
                request->finish(std::to_string(fetch->status) + (reason.empty() ? "" : " " + reason) + from);
            } else {
                request->body_.assign(fetch->data, fetch->data + size);
                request->finish("");
            }
        }
        emscripten_fetch_close(fetch);
    };
    attributes.onsuccess = ended;
    attributes.onerror = ended;
    transfer->fetch = emscripten_fetch(&attributes, request->url().c_str());
    if (!transfer->fetch) {
        request->finish("the web request could not be set up");
        return;
    }
    browserTransfers_.push_back(std::move(transfer));
}

// A browser cannot open a connection to an arbitrary host and port: its own
// view of the network stands in, answering at once while it is online.
void NetworkWorkers::start(const std::shared_ptr<Ping>& ping) {
    if (browserIsOnline()) ping->reportReply(1);
    else ping->finishWithoutReply("the browser is offline");
}

void NetworkWorkers::launch(std::function<void()>, std::weak_ptr<WebRequest>) {}

size_t NetworkWorkers::running() const {
    return static_cast<size_t>(std::count_if(browserTransfers_.begin(), browserTransfers_.end(),
                                             [](const auto& transfer) { return !transfer->ended; }));
}

void NetworkWorkers::endFrame() {
    for (size_t i = 0; i < browserTransfers_.size();) {
        auto& transfer = browserTransfers_[i];
        auto request = transfer->request.lock();
        // A cancelled request is closed now rather than when its answer comes.
        if (!transfer->ended && request && request->cancelled_.load() && transfer->fetch) {
            emscripten_fetch_close(transfer->fetch);
            transfer->fetch = nullptr;
            transfer->ended = true;
            request->finish("cancelled");
        }
        if (!transfer->ended && !request && transfer->fetch) {
            emscripten_fetch_close(transfer->fetch);
            transfer->fetch = nullptr;
            transfer->ended = true;
        }
        if (transfer->ended) {
            browserTransfers_[i] = std::move(browserTransfers_.back());
            browserTransfers_.pop_back();
        } else {
            ++i;
        }
    }
}

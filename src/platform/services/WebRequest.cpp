/*
 * Creates web GET requests and marks their end. An http or https address goes to the engine's
 * NetworkWorkers; another is finished at once with an error, so the caller can poll the returned
 * request either way.
 */
#include "platform/services/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/NetworkWorkers.h"

// The transfer itself is the desktop's (WebRequestCurl.cpp, libcurl) or the
// browser's (platform/web/WebNetwork.cpp, fetch), started by NetworkWorkers.
namespace {
bool isWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}
}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestLimits limits) {
    return Get(Engine::current(), url, limits);
}

std::shared_ptr<WebRequest> WebRequest::Get(Engine& engine, const std::string& url, WebRequestLimits limits) {
    auto request = std::make_shared<WebRequest>(url, limits);
    if (!isWebAddress(url)) {
        request->finish("only http and https addresses are fetched: '" + LogText::withoutSecrets(url) + "'");
        return request;
    }
    NetworkWorkers::of(engine).start(request);
    return request;
}

void WebRequest::finish(std::string error) {
    error_ = std::move(error);
    // Stored last: a thread that sees isDone() true also sees error_ and the results written
    // before it.
    done_.store(true, std::memory_order_release);
}

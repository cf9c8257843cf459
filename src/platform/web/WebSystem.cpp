// The browser's side of the device services: links open in a new tab or
// window (window.open), and the network's reachability is the browser's
// own online state.
#include <emscripten.h>

#include "platform/services/Application.h"

namespace {
// The body is JavaScript.
// clang-format off
EM_JS(int, openInBrowser, (const char* link), {
    window.open(UTF8ToString(link), "_blank", "noopener");
    // With noopener the browser may return null even though it opened the link.
    return 1;
});
// clang-format on

// The body is JavaScript.
// clang-format off
EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });
// clang-format on
}  // namespace

SystemLinkOpener::SystemLinkOpener(Programs programs) : programs_(std::move(programs)) {}

SystemLinkOpener::~SystemLinkOpener() = default;

// A phone's browser hands store pages to the store app itself.
bool SystemLinkOpener::hasMarketHandler() { return false; }

std::string SystemLinkOpener::handedLink(const std::string& url) { return storeWebPageOf(url); }

bool SystemLinkOpener::open(const std::string& url, std::string& error) {
    if (!openInBrowser(handedLink(url).c_str())) {
        error = "the browser refused to open it";
        return false;
    }
    return true;
}

std::vector<std::string> SystemLinkOpener::reap() { return {}; }

// The browser is the one interface the page sees.
std::vector<NetworkInterfaceInfo> listNetworkInterfaces() {
    bool online = browserOnline() != 0;
    return {{"browser", online, false, online}};
}

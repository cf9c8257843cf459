// The desktop's transfer of web requests: libcurl's multi interface on one
// worker thread (WebTransfers.h).
#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>

#include "platform/core/Log.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebTransfers.h"

namespace {
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// One request on its way, hop by hop.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::string first;    // the address asked for
    std::string address;  // the hop being fetched
    WebRequestLimits limits;
    long redirects = 0;
    Clock::time_point began = Clock::now();
    std::vector<uint8_t> body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::string reason;  // reason phrase of the last status line
    const std::atomic<bool>* cancelled = nullptr;
    char errorText[CURL_ERROR_SIZE] = {0};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer.body.insert(transfer.body.end(), data, data + bytes);
    return bytes;
}

// Keeps the reason phrase of each status line ("HTTP/1.1 404 Not Found").
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        size_t code = line.find(' ');
        size_t reason = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        transfer.reason = reason == std::string::npos ? "" : line.substr(reason + 1);
        while (!transfer.reason.empty() && std::isspace(static_cast<unsigned char>(transfer.reason.back())))
            transfer.reason.pop_back();
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    return transfer.cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// "scheme host port" of an address, the port filled in from the scheme;
// none when it is not an http or https address.
std::optional<std::string> originOf(const std::string& address) {
    CURLU* parts = curl_url();
    std::optional<std::string> origin;
    if (curl_url_set(parts, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            std::string text = std::string(host) + ":" + port;
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string kind = scheme;
            if (kind == "http" || kind == "https") origin = text;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parts);
    return origin;
}

// The time left of the request's whole budget, at least a millisecond.
long millisecondsLeft(const Transfer& transfer, long budget) {
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.began).count();
    return std::max(1L, budget - static_cast<long>(spent));
}
}  // namespace

struct WebTransfers::Loop {
    CURLM* multi = nullptr;
    std::list<Transfer> transfers;  // stable addresses: curl keeps pointers to them
};

WebTransfers::WebTransfers() : loop_(std::make_unique<Loop>()) {
    initialiseCurlOnce();
    loop_->multi = curl_multi_init();
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "tarnel-web");  // one, however many downloads
}

WebTransfers::~WebTransfers() {
    stopping_.store(true);
    curl_multi_wakeup(loop_->multi);
    thread_.join();
    curl_multi_cleanup(loop_->multi);
}

void WebTransfers::add(const std::shared_ptr<WebRequest>& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(request);
    }
    inFlight_.fetch_add(1, std::memory_order_acq_rel);
    curl_multi_wakeup(loop_->multi);
}

namespace {
// Sets up the easy handle of a transfer's current hop. Redirects are not
// left to curl: each hop comes back here so its host and port are checked.
void configure(Transfer& transfer) {
    const WebRequestLimits& limits = transfer.limits;
    CURL* curl = transfer.easy;
    curl_easy_reset(curl);
    transfer.body.clear();
    transfer.tooLarge = false;
    transfer.reason.clear();
    transfer.errorText[0] = 0;
    long left = millisecondsLeft(transfer, limits.timeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_URL, transfer.address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, left);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(left, limits.connectTimeoutMilliseconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tarnel/1.0");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_PRIVATE, &transfer);
}

// The next hop of a redirect answer, or the error that ends the request.
// Only the first address's host and port are followed: a redirect
// elsewhere (another host, another port, or http to https on the default
// ports) is refused, as is any other scheme.
std::optional<std::string> nextHop(Transfer& transfer, std::string& refusal) {
    char* target = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &target);
    if (!target) return std::nullopt;  // a 3xx without a Location: not a success either
    const std::string to = target;
    const std::string from = " (" + LogText::withoutSecrets(transfer.address) + ")";
    if (transfer.redirects >= transfer.limits.maxRedirects) {
        refusal = "more than " + std::to_string(transfer.limits.maxRedirects) + " redirects" + from;
        return std::nullopt;
    }
    auto origin = originOf(transfer.first);
    auto destination = originOf(to);
    if (!origin || !destination || *origin != *destination) {
        refusal = "refused the redirect to '" + LogText::withoutSecrets(to) + "': it leaves " +
                  (origin ? *origin : LogText::withoutSecrets(transfer.first)) + from;
        return std::nullopt;
    }
    return to;
}

// The request's end, from the last hop's outcome. A failure names the hop
// that failed (never with the address's password or query values); the
// server's reason phrase is its bytes, made printable.
std::string outcomeOf(Transfer& transfer, CURLcode code, long status, const std::string& refusal) {
    const WebRequestLimits& limits = transfer.limits;
    const std::string from = " (" + LogText::withoutSecrets(transfer.address) + ")";
    if (!refusal.empty()) return refusal;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "the response is larger than " + std::to_string(limits.maxBytes) + " bytes" + from;
    if (code == CURLE_ABORTED_BY_CALLBACK) return "cancelled";
    if (code != CURLE_OK)
        return LogText::withoutSecrets(transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code)) + from;
    // Only a 2xx carries the document: a redirect that was not followed
    // (no Location) or an informational reply must not replace a cached copy.
    if (status < 200 || status > 299) {
        std::string reason = LogText::printable(transfer.reason);
        return std::to_string(status) + (reason.empty() ? "" : " " + reason) + from;
    }
    return "";
}
}  // namespace

void WebTransfers::run() {
    CURLM* multi = loop_->multi;
    auto& transfers = loop_->transfers;
    // `keepBody`: a whole answer (a 2xx, or an error status with its page).
    auto end = [&](std::list<Transfer>::iterator at, std::string error, long status, bool keepBody) {
        curl_multi_remove_handle(multi, at->easy);
        curl_easy_cleanup(at->easy);
        WebRequest& request = *at->request;
        request.responseCode_ = status;
        if (keepBody) request.body_ = std::move(at->body);
        request.finish(std::move(error));
        transfers.erase(at);
        inFlight_.fetch_sub(1, std::memory_order_acq_rel);
    };
    while (true) {
        std::vector<std::shared_ptr<WebRequest>> arrived;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            arrived.swap(queued_);
        }
        for (auto& request : arrived) {
            Transfer& transfer = transfers.emplace_back();
            transfer.request = request;
            transfer.first = transfer.address = request->url_;
            transfer.limits = request->limits_;
            transfer.maxBytes = request->limits_.maxBytes;
            transfer.cancelled = &request->cancelled_;
            transfer.easy = curl_easy_init();
            if (!transfer.easy) {
                request->finish("the web request could not be set up");
                transfers.pop_back();
                inFlight_.fetch_sub(1, std::memory_order_acq_rel);
                continue;
            }
            configure(transfer);
            curl_multi_add_handle(multi, transfer.easy);
        }
        if (stopping_.load()) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
            auto at = std::find_if(transfers.begin(), transfers.end(), [&](Transfer& t) { return &t == done; });
            if (at == transfers.end()) continue;
            CURLcode code = message->data.result;
            long status = 0;
            curl_easy_getinfo(at->easy, CURLINFO_RESPONSE_CODE, &status);
            std::string refusal;
            if (code == CURLE_OK && status >= 300 && status <= 399) {
                if (auto hop = nextHop(*at, refusal)) {
                    curl_multi_remove_handle(multi, at->easy);
                    ++at->redirects;
                    at->address = *hop;
                    configure(*at);
                    curl_multi_add_handle(multi, at->easy);
                    continue;
                }
            }
            const bool whole = code == CURLE_OK && refusal.empty() && !at->tooLarge;
            end(at, outcomeOf(*at, code, status, refusal), status, whole);
        }
        // A cancelled request ends now, not when its server answers.
        for (auto at = transfers.begin(); at != transfers.end();) {
            auto next = std::next(at);
            if (at->cancelled->load(std::memory_order_relaxed)) end(at, "cancelled", 0, false);
            at = next;
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // The engine is ending: whatever is still on its way is cancelled.
    while (!transfers.empty()) end(transfers.begin(), "cancelled", 0, false);
}

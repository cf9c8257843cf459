// The desktop's transfer of a web request: libcurl on a worker thread.
#include "platform/services/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/core/Log.h"

namespace {
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    WebRequest* request;
    std::vector<uint8_t>* body;
    size_t maxBytes;
    bool tooLarge = false;
    std::string reason;  // reason phrase of the last status line
    const std::atomic<bool>* cancelled;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer.body->size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer.body->insert(transfer.body->end(), data, data + bytes);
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
}  // namespace

void WebRequest::perform() {
    initialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        finish("the web request could not be set up");
        return;
    }
    Transfer transfer{this, &body_, limits_.maxBytes, false, {}, &cancelled_};
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits_.timeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tarnel/1.0");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode_);
    curl_easy_cleanup(curl);

    // A failure says where from (never with the address's password); the
    // server's reason phrase is its bytes, made printable.
    std::string from = " (" + LogText::withoutSecrets(url_) + ")";
    std::string tooLarge = "the response is larger than " + std::to_string(limits_.maxBytes) + " bytes";
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        body_.clear();
        finish(tooLarge + from);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        finish("cancelled");
    } else if (code != CURLE_OK) {
        body_.clear();
        finish(LogText::withoutSecrets(errorText[0] ? errorText : curl_easy_strerror(code)) + from);
    } else if (responseCode_ < 200 || responseCode_ > 299) {
        // Only a 2xx carries the document: a redirect that was not followed
        // (no Location) or an informational reply must not replace a cached copy.
        std::string reason = LogText::printable(transfer.reason);
        finish(std::to_string(responseCode_) + (reason.empty() ? "" : " " + reason) + from);
    } else {
        finish("");
    }
}

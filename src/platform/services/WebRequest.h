// Web GET on the network worker (libcurl). A request is polled, or awaited
// from a routine:   auto www = WebRequest::Get(url);  co_yield www;
// Only http and https are fetched; a redirect is followed only while it
// stays on the first address's host and port. A time limit (for all hops
// together) and a size limit end a request with an error text naming the
// address that failed. The body is kept as bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Engine;

struct WebRequestLimits {
    long timeoutMilliseconds = 30000;
    long connectTimeoutMilliseconds = 10000;
    size_t maxBytes = 16u * 1024u * 1024u;
    long maxRedirects = 5;
};

class WebRequest {
public:
    // Starts a GET for the current engine; the engine cancels and joins the
    // transfers still running when it ends.
    static std::shared_ptr<WebRequest> Get(const std::string& url, WebRequestLimits limits = {});
    static std::shared_ptr<WebRequest> Get(Engine& engine, const std::string& url, WebRequestLimits limits = {});

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Empty on success; otherwise a readable reason ("404 Not Found",
    // "Timeout was reached", "body larger than 1024 bytes", ...).
    // The accessors below are valid once isDone() holds.
    const std::string& error() const { return error_; }
    bool succeeded() const { return isDone() && error_.empty(); }
    long responseCode() const { return responseCode_; }
    const std::vector<uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    // Asks the transfer to stop; it then ends with the error "cancelled".
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }

    WebRequest(std::string url, WebRequestLimits limits) : url_(std::move(url)), limits_(limits) {}

private:
    friend class NetworkWorkers;
    friend class WebTransfers;
    void finish(std::string error);

    std::string url_;
    WebRequestLimits limits_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    std::string error_;
    long responseCode_ = 0;
    std::string statusLine_;
    std::vector<uint8_t> body_;
};

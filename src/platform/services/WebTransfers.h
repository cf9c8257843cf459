// The desktop's web transfers: one thread runs every request through
// libcurl's multi interface, so a hundred icon downloads are a hundred
// handles on one thread, not a hundred threads. Redirects are followed here,
// one hop at a time, and only while they stay on the first address's host
// and port. Defined in WebRequestCurl.cpp, next to the transfer itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WebRequest;

class WebTransfers {
public:
    WebTransfers();
    // Cancels what is still running ("cancelled") and joins the thread.
    ~WebTransfers();
    WebTransfers(const WebTransfers&) = delete;
    WebTransfers& operator=(const WebTransfers&) = delete;

    void add(const std::shared_ptr<WebRequest>& request);
    size_t inFlight() const { return inFlight_.load(std::memory_order_acquire); }

private:
    struct Loop;  // the multi handle and the transfers, libcurl kept out of this header
    void run();

    std::unique_ptr<Loop> loop_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebRequest>> queued_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> inFlight_{0};
    std::thread thread_;
};

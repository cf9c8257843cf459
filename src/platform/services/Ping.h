// A ping to a numeric address, measured as the time a TCP handshake takes to
// get any answer from the host (an accept or a refusal), so no raw sockets
// or privileges are needed and no shell is involved.
//
// As on phones, isDone() turns true only when a reply arrived; without one
// it stays false and time() stays -1, so a caller's own time budget decides
// (finished() tells that the attempt is over either way).
#pragma once

#include <atomic>
#include <memory>
#include <string>

class Engine;

class Ping {
public:
    static constexpr int defaultPort = 53;
    static constexpr int defaultTimeoutMilliseconds = 4000;

    // The address must be a numeric IPv4 or IPv6 address; anything else is
    // refused at once (finished, no reply).
    static std::shared_ptr<Ping> start(const std::string& address, int port = defaultPort,
                                       int timeoutMilliseconds = defaultTimeoutMilliseconds);
    static std::shared_ptr<Ping> start(Engine& engine, const std::string& address, int port = defaultPort,
                                       int timeoutMilliseconds = defaultTimeoutMilliseconds);

    const std::string& ip() const { return address_; }
    bool isDone() const { return replied_.load(std::memory_order_acquire); }
    // Reply time in whole milliseconds, -1 while there is none.
    int time() const { return time_.load(std::memory_order_acquire); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Why no reply came ("network unreachable", "no reply within 4000 ms", ...).
    // Valid once finished() holds.
    const std::string& error() const { return error_; }

    // Marks the reply as arrived after `milliseconds`: how the worker reports
    // one, and how a local stand-in answers in tests.
    void reportReply(int milliseconds) {
        time_.store(milliseconds, std::memory_order_release);
        replied_.store(true, std::memory_order_release);
        finished_.store(true, std::memory_order_release);
    }

    Ping(std::string address, int port, int timeoutMilliseconds)
        : address_(std::move(address)), port_(port), timeoutMilliseconds_(timeoutMilliseconds) {}

private:
    friend class NetworkWorkers;
    void perform(const std::atomic<bool>& stopping);
    void finishWithoutReply(std::string reason);

    std::string address_;
    int port_;
    int timeoutMilliseconds_;
    std::atomic<bool> replied_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> time_{-1};
    std::string error_;
};

bool isNumericAddress(const std::string& address);

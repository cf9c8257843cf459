/*
 * Measures how long a host takes to answer a non-blocking TCP connect. Ping::start() checks the
 * address and port and hands the ping to NetworkWorkers, whose thread runs perform(): it opens a
 * socket, begins the connect and polls until an answer, an error, the deadline or the stop flag.
 * Results reach other threads through atomics, with finished_ stored last, so a caller that sees
 * it set can read the rest.
 */
#include "platform/services/Ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/services/NetworkWorkers.h"

namespace {
struct Target {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Tries IPv4, then IPv6. inet_pton takes only numeric text, so no name lookup can happen here.
bool parseTarget(const std::string& text, int port, Target& target) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&target.address);
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        target.length = sizeof(sockaddr_in);
        return true;
    }
    // Both layouts share this storage, so it is cleared of anything the IPv4 attempt left behind.
    target.address = {};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&target.address);
    if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        target.length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// An accepted or refused handshake both mean the host answered.
bool isAnswer(int error) { return error == 0 || error == ECONNREFUSED; }

// Owns the descriptor, so each return from perform() closes it. Copying is barred because two
// owners would close it twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};
}  // namespace

bool isNumericAddress(const std::string& address) {
    Target target;
    return parseTarget(address, 0, target);
}

std::shared_ptr<Ping> Ping::start(const std::string& address, int port, int timeoutMilliseconds) {
    return start(Engine::current(), address, port, timeoutMilliseconds);
}

std::shared_ptr<Ping> Ping::start(Engine& engine, const std::string& address, int port, int timeoutMilliseconds) {
    auto ping = std::make_shared<Ping>(address, port, timeoutMilliseconds);
    // The port is checked before it is narrowed to 16 bits, where 65536 would become 0. A refused
    // ping comes back already finished and takes no thread.
    if (!isNumericAddress(address) || port <= 0 || port > 65535) {
        ping->finishWithoutReply("not a numeric address and port: '" + address + "'");
        return ping;
    }
    NetworkWorkers::of(engine).start(ping);
    return ping;
}

void Ping::finishWithoutReply(std::string reason) {
    // error_ is a plain string, so it must be written before the release store that lets readers
    // look at it.
    error_ = std::move(reason);
    finished_.store(true, std::memory_order_release);
}

void Ping::perform(const std::atomic<bool>& stopping) {
    Target target;
    parseTarget(address_, port_, target);
    Socket socket(::socket(target.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) {
        finishWithoutReply(std::strerror(errno));
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto reply = [&] {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
        // The time goes in before replied_, so a caller that sees isDone() does not read -1.
        time_.store(static_cast<int>(elapsed), std::memory_order_release);
        replied_.store(true, std::memory_order_release);
        finished_.store(true, std::memory_order_release);
    };

    int result = ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target.address), target.length);
    if (result == 0 || isAnswer(errno)) {
        reply();
        return;
    }
    // EINPROGRESS is the normal outcome for a non-blocking socket: the handshake goes on and
    // poll() reports its end.
    if (errno != EINPROGRESS) {
        finishWithoutReply(std::strerror(errno));
        return;
    }
    // Short slices so an ending engine does not wait for the whole time-out.
    const auto deadline = begin + std::chrono::milliseconds(timeoutMilliseconds_);
    while (!stopping.load(std::memory_order_relaxed)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd waiting{socket.fd(), POLLOUT, 0};
        // With 4000 ms left the wait is 50 ms, with 20 left it is 20, so the stop flag is seen
        // within about one slice and the deadline is kept.
        int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 50)));
        if (ready < 0 && errno != EINTR) break;
        // An empty slice or an interrupted poll goes round again, with the time left worked out
        // anew.
        if (ready <= 0) continue;
        // Waking up means only that the connect has ended. SO_ERROR tells how: 0 for an accept,
        // ECONNREFUSED for a refusal, which also counts as a reply.
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (isAnswer(error)) {
            reply();
        } else {
            finishWithoutReply(std::strerror(error));
        }
        return;
    }
    finishWithoutReply(stopping.load() ? "stopped" : "no reply within " + std::to_string(timeoutMilliseconds_) + " ms");
}

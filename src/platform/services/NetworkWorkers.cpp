/*
 * Starts network work on background threads, counts what is still running and joins ended ping
 * threads in endFrame(). workers_ has no lock, so starting, counting and endFrame() belong on one
 * thread.
 */
#include "platform/services/NetworkWorkers.h"

#include "platform/services/Ping.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebTransfers.h"

NetworkWorkers::NetworkWorkers(Engine& /*engine*/) {}

NetworkWorkers::~NetworkWorkers() {
    // Set before the joins, since running pings hold a reference to this flag; they must end
    // before it is destroyed.
    stopping_.store(true);
    transfers_.reset();  // cancels and joins the transfer thread
    for (Worker& worker : workers_) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

void NetworkWorkers::start(const std::shared_ptr<WebRequest>& request) {
    if (!transfers_) transfers_ = std::make_unique<WebTransfers>();
    transfers_->add(request);
}

void NetworkWorkers::start(const std::shared_ptr<Ping>& ping) {
    launch([ping, this] { ping->perform(stopping_); }, {});
}

void NetworkWorkers::launch(std::function<void()> work, std::weak_ptr<WebRequest> request) {
    // Shared with the thread because the Worker entry moves when the vector grows or endFrame()
    // fills a gap.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), ended] {
        work();
        ended->store(true, std::memory_order_release);
    });
    workers_.push_back({std::move(thread), ended, std::move(request)});
}

size_t NetworkWorkers::running() const {
    size_t count = transfers_ ? transfers_->inFlight() : 0;
    for (const Worker& worker : workers_) {
        if (!worker.ended->load(std::memory_order_acquire)) ++count;
    }
    return count;
}

void NetworkWorkers::endFrame() {
    for (size_t i = 0; i < workers_.size();) {
        if (!workers_[i].ended->load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        workers_[i].thread.join();
        // The last entry fills the gap and i stays put, so that entry is checked next: of three
        // workers, the third moves to slot 0 when the first has ended.
        workers_[i] = std::move(workers_.back());
        workers_.pop_back();
    }
}

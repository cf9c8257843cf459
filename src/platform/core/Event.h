// Multicast events: any number of handlers join, each under an owner key
// (usually `this`), and leave by that key. Raising calls every handler
// present when the raise begins, in the order they joined, even if one of
// them adds or removes handlers meanwhile. The handler list is shared
// copy-on-write, so a raise costs no copy; joining and leaving do.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(const void* owner, Handler handler) {
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
        next->emplace_back(owner, std::move(handler));
        handlers_ = std::move(next);
    }
    // Removes the most recently added handler of that owner, if any.
    void remove(const void* owner) {
        if (!handlers_) return;
        auto found =
            std::find_if(handlers_->rbegin(), handlers_->rend(), [owner](auto& h) { return h.first == owner; });
        if (found == handlers_->rend()) return;
        auto next = std::make_shared<List>(*handlers_);
        next->erase(next->begin() + (std::distance(found, handlers_->rend()) - 1));
        handlers_ = std::move(next);
    }
    // Removes every handler of that owner.
    void removeAll(const void* owner) {
        if (!handlers_) return;
        auto next = std::make_shared<List>(*handlers_);
        std::erase_if(*next, [owner](auto& h) { return h.first == owner; });
        handlers_ = std::move(next);
    }
    void invoke(Args... args) const {
        if (!handlers_ || handlers_->empty()) return;
        std::shared_ptr<const List> snapshot = handlers_;
        for (auto& handler : *snapshot) handler.second(args...);
    }
    size_t size() const { return handlers_ ? handlers_->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    using List = std::vector<std::pair<const void*, Handler>>;
    std::shared_ptr<const List> handlers_;
};

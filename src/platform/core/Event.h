// Multicast events for gameplay code (the game's delegates). Handlers are
// added and removed by an owner key, as a method is in the editor's
// language. Raising calls every handler present when the raise begins, in
// order, even if one removes itself meanwhile.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(const void* owner, Handler handler) { handlers_.emplace_back(owner, std::move(handler)); }
    // Removes the most recently added handler of that owner, if any.
    void remove(const void* owner) {
        auto found = std::find_if(handlers_.rbegin(), handlers_.rend(), [owner](auto& h) { return h.first == owner; });
        if (found != handlers_.rend()) handlers_.erase(std::next(found).base());
    }
    void invoke(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& handler : snapshot) handler.second(args...);
    }
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

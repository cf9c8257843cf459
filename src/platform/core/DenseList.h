// The run time's registries of things visited every frame (behaviours to
// update, renderers to draw, bodies whose objects follow them): a dense
// list of pointers in the order they joined, where each member keeps its
// own slot. Leaving is O(1) and leaves a hole, so a visit in progress is
// never disturbed; `compact()` closes the holes at a safe point and tells
// the members their new slots.
#pragma once

#include <cstddef>
#include <vector>

template <class T, int T::*Slot>
class DenseList {
public:
    bool contains(const T& item) const { return item.*Slot >= 0; }
    // Joins at the end; no effect for a member.
    void add(T& item) {
        if (item.*Slot >= 0) return;
        item.*Slot = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void remove(T& item) {
        if (item.*Slot < 0) return;
        items_[static_cast<size_t>(item.*Slot)] = nullptr;
        item.*Slot = -1;
        holes_ = true;
    }
    void compact() {
        if (!holes_) return;
        std::erase(items_, nullptr);
        for (size_t i = 0; i < items_.size(); ++i) items_[i]->*Slot = static_cast<int>(i);
        holes_ = false;
    }
    // Every member leaves (the registry goes away before its members).
    void clear() {
        for (T* item : items_) {
            if (item) item->*Slot = -1;
        }
        items_.clear();
        holes_ = false;
    }
    // Entries by index, holes (nullptr) included; the size may grow while
    // visiting, as members join.
    size_t size() const { return items_.size(); }
    T* operator[](size_t index) const { return items_[index]; }
    template <class F>
    void forEach(F&& visit) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (T* item = items_[i]) visit(*item);
        }
    }

private:
    std::vector<T*> items_;
    bool holes_ = false;
};

#include "platform/presentation/PointerTracker.h"

#include <algorithm>

void PointerTracker::beginFrame() {
    // The finger that drove the pointer and ended last frame is gone.
    if (!primary_) pointer_.primaryFinger.reset();
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

void PointerTracker::endEvents() { pointer_.touches = touches_; }

void PointerTracker::fingerDown(int64_t finger, Vector2 at) {
    if (fingers_.count(finger)) return;  // a repeated down changes nothing
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    // An id of a touch that ended this frame stays taken until the frame is over.
    while (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; })) ++id;
    fingers_[finger] = id;
    touches_.push_back({id, at, TouchPhase::Began});
    if (!primary_) {
        primary_ = finger;
        pointer_.primaryFinger = id;
        pointer_.press(at);
    }
}

void PointerTracker::fingerMove(int64_t finger, Vector2 at) {
    auto known = fingers_.find(finger);
    if (known == fingers_.end()) return;
    for (Touch& t : touches_) {
        if (t.fingerId != known->second) continue;
        t.position = at;
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
    if (primary_ == finger) pointer_.move(at);
}

void PointerTracker::fingerUp(int64_t finger, Vector2 at, bool cancelled) {
    auto known = fingers_.find(finger);
    if (known == fingers_.end()) return;
    for (Touch& t : touches_) {
        if (t.fingerId != known->second) continue;
        t.position = at;
        t.phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    fingers_.erase(known);
    if (primary_ == finger) {
        primary_.reset();
        if (cancelled) {
            pointer_.cancel(at);
        } else {
            pointer_.release(at);
        }
    }
}

void PointerTracker::cancelAll() {
    // A mouse press is lost with the focus too: no click on its release.
    if (!primary_ && pointer_.held) pointer_.cancel(pointer_.position);
    std::vector<int64_t> down;
    for (const auto& [finger, id] : fingers_) down.push_back(finger);
    for (int64_t finger : down) {
        Vector2 at = pointer_.position;
        for (const Touch& t : touches_) {
            if (t.fingerId == fingers_[finger]) at = t.position;
        }
        fingerUp(finger, at, true);
    }
}

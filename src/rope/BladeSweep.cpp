/*
 * Compares the blade's position with the one kept from the sweep before, casts parallel rays
 * between the two and passes the colliders crossed to the other behaviours on the same object. The
 * overlaps found at each sweep are kept too, since they become the start overlaps of the next.
 * Enabling clears both, so the first sweep of a swipe only records them and no path is drawn from
 * where the last swipe ended.
 */
#include "rope/BladeSweep.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

namespace Tarnel {

namespace {
bool listed(const std::vector<Ref<Collider2D>>& list, const Collider2D* collider) {
    return std::any_of(list.begin(), list.end(), [collider](const Ref<Collider2D>& entry) { return entry.get() == collider; });
}
}  // namespace

// The smaller half-extent of the collider's bounds, so the rays stay within the narrower side of
// an oblong blade; 0 without a collider, and Sweep then casts no rays.
float BladeSweep::Radius() const {
    Collider2D* own = GetComponent<Collider2D>();
    if (!own) return 0.0f;
    Bounds box = own->bounds();
    return std::min(box.extents.x, box.extents.y);
}

void BladeSweep::OnEnable() {
    last_.reset();
    inside_.clear();
}

void BladeSweep::OnDisable() {
    // The release frame's last step moved the blade too: sweep it before going.
    Sweep();
    last_.reset();
    inside_.clear();
}

void BladeSweep::FixedUpdate() { Sweep(); }

void BladeSweep::Sweep() {
    Collider2D* own = GetComponent<Collider2D>();
    Vector2 now = transform().position().xy();
    float radius = Radius();
    std::vector<Ref<Collider2D>> insideNow;
    for (Collider2D* collider : Physics2D::OverlapCircleAll(now, radius)) {
        if (collider != own) insideNow.emplace_back(collider);
    }
    if (last_ && own) {
        Vector2 path = now - *last_;
        float length = path.magnitude();
        if (length > 1e-4f) {
            Vector2 across = Vector2{-path.y, path.x} / length;
            std::vector<Ref<Collider2D>> crossed;
            int count = std::max(1, rays);
            for (int i = 0; i < count; ++i) {
                // Spreads the rays evenly from -radius to +radius: 5 rays and a radius of 0.2 give
                // -0.2, -0.1, 0, 0.1, 0.2. A single ray runs through the centre, which also avoids
                // a division by count - 1 = 0.
                float offset = count == 1 ? 0.0f : radius * (2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f);
                for (const RaycastHit2D& hit : Physics2D::RaycastAll(*last_ + across * offset, path, length)) {
                    Collider2D* collider = hit.collider();
                    // Neighbouring rays often hit the same collider; it is handed on once per
                    // sweep.
                    if (!collider || collider == own || listed(crossed, collider)) continue;
                    if (listed(inside_, collider) || listed(insideNow, collider)) continue;
                    crossed.emplace_back(collider);
                }
            }
            // Handed on after the casts: a cut creates and destroys colliders.
            for (const Ref<Collider2D>& collider : crossed) {
                // A handler called for an earlier collider may have destroyed this one, which
                // empties its handle.
                if (!collider) continue;
                for (Behaviour* handler : gameObject().GetComponents<Behaviour>()) {
                    // Only `enabled`: during OnDisable the object already reads as inactive.
                    bool hears = handler->callbacks() & Callback::OnTriggerEnter2D;
                    if (handler != this && hears && handler->enabled()) handler->OnTriggerEnter2D(*collider);
                }
            }
        }
    }
    last_ = now;
    inside_ = std::move(insideNow);
}

}  // namespace Tarnel

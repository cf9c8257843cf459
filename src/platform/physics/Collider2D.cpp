/*
 * Keeps a collider's settings and passes changes on to its physics world. A change of geometry,
 * offset, density or trigger state marks it dirty and queues a rebuild, while friction and
 * bounciness are written straight to the live fixtures. Enabling joins the world; disabling,
 * marking for destruction and the destructor leave it, and do nothing while there is no world.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <limits>

#include "platform/physics/PhysicsInternal.h"

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// A lone fixture stays in one_; adding a second moves both into many_, so the two members are
// never in use together.
void FixtureList::push_back(b2Fixture* fixture) {
    if (many_.empty() && !one_) {
        one_ = fixture;
        return;
    }
    if (many_.empty()) {
        many_.push_back(one_);
        one_ = nullptr;
    }
    many_.push_back(fixture);
}

void FixtureList::erase(b2Fixture* fixture) {
    if (many_.empty()) {
        if (one_ == fixture) one_ = nullptr;
        return;
    }
    std::erase(many_, fixture);
    // Restores the rule that one_ holds a lone fixture: erasing A from [A, B] leaves one_ = B and
    // many_ empty.
    if (many_.size() == 1) {
        one_ = many_[0];
        many_.clear();
    }
}

Collider2D::~Collider2D() {
    if (!world_) return;
    world_->impl().detach(*this, false);
    world_->impl().colliders.remove(*this);
}

void Collider2D::OnEnable() { physicsWorld().impl().enable(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->impl().disable(*this);
}

void Collider2D::onMarkedForDestruction() {
    if (world_) world_->impl().disable(*this);
}

void Collider2D::shapeChanged() {
    dirty_ = true;
    if (world_ && wanted_) world_->impl().queue(*this);
}

void Collider2D::setIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    shapeChanged();
}

void Collider2D::setOffset(Vector2 value) {
    offset_ = value;
    shapeChanged();
}

void Collider2D::setDensity(float value) {
    density_ = value;
    shapeChanged();
}

void Collider2D::setFriction(float value) {
    friction_ = value;
    for (b2Fixture* fixture : fixtures_) fixture->SetFriction(value);
}

void Collider2D::setBounciness(float value) {
    bounciness_ = value;
    for (b2Fixture* fixture : fixtures_) fixture->SetRestitution(value);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // User data is read as a Rigidbody2D only on a host that is not the collider's own static
    // body; otherwise the hierarchy is searched.
    if (host_ && host_ != ownBody_) return reinterpret_cast<Rigidbody2D*>(host_->GetUserData().pointer);
    return GetComponentInParent<Rigidbody2D>();
}

Bounds Collider2D::bounds() const {
    Affine2 placement = Affine2::of(transform());
    const float inf = std::numeric_limits<float>::infinity();
    Vector2 lo{inf, inf};
    Vector2 hi{-inf, -inf};
    auto include = [&](Vector2 p, float radius) {
        lo = {std::min(lo.x, p.x - radius), std::min(lo.y, p.y - radius)};
        hi = {std::max(hi.x, p.x + radius), std::max(hi.y, p.y + radius)};
    };
    for (const ColliderShape& shape : shapes()) {
        if (shape.kind == ColliderShape::Kind::Circle) {
            include(placement.apply(shape.center), std::fabs(shape.radius) * placement.maxScale());
        } else {
            for (Vector2 p : shape.points) include(placement.apply(p), 0);
        }
    }
    float z = transform().position().z;
    // With no points at all, lo is still +inf and hi -inf, so the result is a box of no size at
    // the object's position.
    if (lo.x > hi.x) return {{placement.tx, placement.ty, z}, {}};
    return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    // Queued rebuilds go first, or the test would run on fixtures older than the latest setter
    // calls.
    if (world_) world_->flushPending();
    for (b2Fixture* fixture : fixtures_) {
        if (fixture->TestPoint(toBox2D(point))) return true;
    }
    return false;
}

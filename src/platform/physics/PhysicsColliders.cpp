// Colliders: queued when wanted or moved and built in a batch, on their
// body or on the static ground.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

// Creates no fixtures itself: the collider is only queued, and flush builds it. Changes made
// before that flush therefore share one build.
void PhysicsWorld::Impl::enable(Collider2D& collider) {
    if (collider.isMarkedForDestruction()) return;
    collider.world_ = &owner;
    colliders.add(collider);
    collider.wanted_ = true;
    queue(collider);
}

// An entry still in the queue is left there; build then finds wanted_ false and detaches again,
// which does nothing the second time.
void PhysicsWorld::Impl::disable(Collider2D& collider) {
    collider.wanted_ = false;
    detach(collider, false);
}

// pending_ keeps a collider from being queued twice, so a collider moved five times before a flush
// is built once.
void PhysicsWorld::Impl::queue(Collider2D& collider) {
    if (collider.pending_) return;
    collider.pending_ = true;
    pending.emplace_back(collider);
}

// Builds from a swapped-out batch, so that anything queued during a build lands in a fresh list
// and is taken by the next round. Entries whose collider has been destroyed meanwhile read as null
// and are skipped.
void PhysicsWorld::Impl::flush() {
    if (pending.empty() && massChanged.empty()) return;
    while (!pending.empty()) {
        std::vector<Ref<Collider2D>> batch;
        batch.swap(pending);
        for (auto& entry : batch) {
            Collider2D* collider = entry.get();
            if (!collider) continue;
            // Cleared before the build; otherwise a change made while building could not queue the
            // collider again.
            collider->pending_ = false;
            build(*collider);
        }
        batch.clear();
        if (pending.empty()) pending.swap(batch);  // keeps the storage for the next changes
    }
    // Masses come last, when all fixtures are on their bodies: ten colliders added to one body
    // cost one applyMass, not ten. The pointers are raw, which works because removeBody takes a
    // leaving body out of this list.
    for (size_t i = 0; i < massChanged.size(); ++i) {
        massChanged[i]->massQueued_ = false;
        applyMass(*massChanged[i]);
    }
    massChanged.clear();
}

// Takes the collider's fixtures, and its own static body if it has one, out of the world; calling
// it on a detached collider is harmless. With carryContacts, the pairs it is touching are noted in
// quietNext first.
void PhysicsWorld::Impl::detach(Collider2D& collider, bool carryContacts) {
    // Box2D forgets a shape that has not been through a step by searching
    // all such shapes; a scene taken down before its first step would pay
    // that for every one of them, so their pairs are settled first, once.
    if (unsteppedFixtures > maxUnsteppedFixtures && !collider.fixtures_.empty()) {
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        unsteppedFixtures = 0;
    }
    if (carryContacts) {
        for (const auto& [pair, count] : touching) {
            if (pair.low == collider.instanceId() || pair.high == collider.instanceId()) quietNext.insert(pair);
        }
    }
    b2Body* host = collider.host_;
    // A body going in the same destruction takes every fixture at once:
    // Box2D works a dynamic body's mass out anew after each fixture taken
    // off it, which over all its colliders grows with their square.
    if (host && host != collider.ownBody_ && !carryContacts) {
        auto* rb = reinterpret_cast<Rigidbody2D*>(host->GetUserData().pointer);
        if (rb && rb->gameObject().isBeingTornDown()) removeBody(*rb, false);
        // removeBody has destroyed the body and set host_ to null, so the old pointer must not be
        // used; the null skips the fixture loop below.
        host = collider.host_;
    }
    // A body already taken down took its fixtures with it.
    if (host) {
        for (b2Fixture* fixture : collider.fixtures_) host->DestroyFixture(fixture);
    }
    // Has to run before fixtures_ is cleared, since the list tells whether the body lost anything.
    // A collider's own static body needs no mass update.
    if (!collider.fixtures_.empty() && host && host != collider.ownBody_) {
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(host->GetUserData().pointer)) massChangedOn(*rb);
    }
    collider.fixtures_.clear();
    collider.host_ = nullptr;
    if (collider.ownBody_) {
        world.DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    }
}

// Ends in one of three ways: the collider is taken out, refreshed in place when host, pose and
// geometry are unchanged, or detached and built anew.
void PhysicsWorld::Impl::build(Collider2D& collider) {
    if (!collider.wanted_ || !collider.gameObject().activeInHierarchy()) {
        detach(collider, false);
        return;
    }
    Rigidbody2D* rb = collider.GetComponentInParent<Rigidbody2D>();
    // A Rigidbody2D that has not entered the world cannot host fixtures, so the collider becomes
    // static for now; addBody queues it again once the body exists.
    if (rb && !rb->body_) rb = nullptr;
    Transform& transform = collider.transform();
    Affine2 placement = Affine2::of(transform);

    b2Transform frame;
    if (rb) {
        frame = rb->body_->GetTransform();
    } else {
        frame.Set(toBox2D(transform.position().xy()), transform.rotation() * Mathf::Deg2Rad);
    }
    // The pose is relative to the host. With no turn or scaling, a body at x 5 and a collider at x
    // 7 give tx 2, and still do after both move by 4, so nothing is rebuilt. Without a body the
    // frame is the collider's own position and rotation, so moving it leaves the pose alone and
    // refreshBuilt shifts the static body instead.
    Affine2 pose = placement.then(Affine2::inverseOf(frame));
    float poseValues[6] = {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty};
    bool samePose = true;
    for (int i = 0; i < 6; ++i) samePose = samePose && std::fabs(poseValues[i] - collider.pose_[i]) < 1e-5f;
    bool sameHost = rb ? collider.host_ == rb->body_ : collider.host_ && collider.host_ == collider.ownBody_;

    if (sameHost && samePose && !collider.dirty_ && collider.host_) {
        refreshBuilt(collider, rb != nullptr, frame);
        return;
    }

    // Contacts are carried over only when the pose alone changed; a new host, geometry or material
    // drops them.
    detach(collider, sameHost && !collider.dirty_);
    // Recorded even if the check below rejects the collider. Its host_ is null by then, so the
    // next queued build tries again instead of taking the shortcut above.
    collider.dirty_ = false;
    std::copy(poseValues, poseValues + 6, collider.pose_);

    std::vector<ColliderShape>& outline = outlineScratch;
    collider.shapesInto(outline);
    try {
        checkCollider(collider, outline, pose, frame);
    } catch (const ConfigurationError& error) {
        // Runs inside a step or a query: the collider stays out of the world, the step goes on.
        engine.log().write(
            Log::Level::Error,
            inSourceFile(collider.gameObject(), std::string(error.what()) + "; the collider stays out of the world"));
        return;
    }
    ShapeBuilder& shapes = shapeScratch;
    shapes.clear();
    for (const ColliderShape& shape : outline) shapes.add(shape, pose);
    if (shapes.empty()) return;

    attachShapes(collider, rb, frame, shapes);
}

// groupIndex carries the object's layer number. It is written only where it differs, because
// SetFilterData makes Box2D reconsider the fixture's contacts.
void PhysicsWorld::Impl::refreshBuilt(Collider2D& collider, bool onBody, const b2Transform& frame) {
    int layer = collider.gameObject().layer();
    for (b2Fixture* fixture : collider.fixtures_) {
        if (fixture->GetFilterData().groupIndex == layer) continue;
        b2Filter filter = fixture->GetFilterData();
        filter.groupIndex = static_cast<int16>(layer);
        fixture->SetFilterData(filter);  // Box2D filters the contacts again
    }
    if (onBody) return;
    b2Body* own = collider.ownBody_;
    b2Vec2 p = own->GetPosition();
    // An unmoved static body is left untouched, so that bodies asleep around it are not woken for
    // nothing.
    if (std::fabs(p.x - frame.p.x) > 1e-6f || std::fabs(p.y - frame.p.y) > 1e-6f ||
        std::fabs(own->GetAngle() - frame.q.GetAngle()) > 1e-6f) {
        own->SetTransform(frame.p, frame.q.GetAngle());
        wakeAround(*own);
    }
}

// Expects a detached collider: ownBody_ is overwritten and fixtures_ only appended to, so anything
// still held would be lost or doubled.
void PhysicsWorld::Impl::attachShapes(Collider2D& collider, Rigidbody2D* rb, const b2Transform& frame,
                                      const ShapeBuilder& shapes) {
    b2Body* host = nullptr;
    if (rb) {
        host = rb->body_;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = frame.p;
        def.angle = frame.q.GetAngle();
        collider.ownBody_ = world.CreateBody(&def);
        host = collider.ownBody_;
    }
    b2FixtureDef def;
    def.density = 0;  // set after: the mass is worked out once for the body, below
    def.friction = collider.friction_;
    def.restitution = collider.bounciness_;
    def.isSensor = collider.isTrigger_;
    def.filter.groupIndex = static_cast<int16>(collider.gameObject().layer());
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    auto attach = [&](const b2Shape& shape) {
        // CreateFixture clones the shape, so pointing into the shared scratch lists is enough.
        def.shape = &shape;
        b2Fixture* fixture = host->CreateFixture(&def);
        // SetDensity does not touch the body's mass; the value counts once applyMass runs, which
        // massChangedOn below arranges for a Rigidbody2D.
        fixture->SetDensity(collider.density_);
        ++unsteppedFixtures;
        collider.fixtures_.push_back(fixture);
    };
    for (const auto& shape : shapes.polygons) attach(shape);
    for (const auto& shape : shapes.circles) attach(shape);
    for (const auto& shape : shapes.edges) attach(shape);
    collider.host_ = host;
    if (rb) massChangedOn(*rb);
    wakeAround(*host);
}

// Throws ConfigurationError for the first value out of range. The limits stand twice, in the quick
// test and in the reporting pass, and must stay equal: a value that only the quick test rejects
// would pass through the second one without an error.
void PhysicsWorld::Impl::checkCollider(const Collider2D& collider, const std::vector<ColliderShape>& outline,
                                       const Affine2& pose, const b2Transform& frame) {
    using namespace PhysicsLimits;
    // The common case is all in range: the label (the object's path) is made only to say what is wrong.
    auto inRange = [&] {
        if (!fits(fromBox2D(frame.p), maxCoordinate) || !within(frame.q.GetAngle(), -maxRotation, maxRotation))
            return false;
        // The finite test is needed as well, since a NaN compares false against the limit and
        // would slip through.
        for (float value : {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty})
            if (!std::isfinite(value) || std::fabs(value) > maxCoordinate) return false;
        for (const ColliderShape& shape : outline) {
            // The radius is judged by size after scaling: -3 under a largest scale of 2 counts as
            // 6.
            if (shape.kind == ColliderShape::Kind::Circle &&
                (!within(std::fabs(shape.radius) * pose.maxScale(), 0, maxExtent) ||
                 !fits(pose.apply(shape.center), maxExtent)))
                return false;
            for (Vector2 point : shape.points)
                if (!fits(pose.apply(point), maxExtent)) return false;
        }
        return within(collider.density_, 0, maxMaterial) && within(collider.friction_, 0, maxMaterial) &&
               within(collider.bounciness_, 0, maxMaterial);
    };
    if (inRange()) return;
    std::string where = bodyLabel(collider);
    requireVector(fromBox2D(frame.p), maxCoordinate, where, "position");
    require(frame.q.GetAngle(), -maxRotation, maxRotation, where, "rotation");
    const float values[6] = {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty};
    for (float value : values) {
        if (!std::isfinite(value) || std::fabs(value) > maxCoordinate)
            throw ConfigurationError(where + ": its placement (scale or position) is out of range");
    }
    for (const ColliderShape& shape : outline) {
        if (shape.kind == ColliderShape::Kind::Circle) {
            require(std::fabs(shape.radius) * pose.maxScale(), 0, maxExtent, where, "radius");
            requireVector(pose.apply(shape.center), maxExtent, where, "offset");
        }
        for (Vector2 point : shape.points) requireVector(pose.apply(point), maxExtent, where, "points");
    }
    require(collider.density_, 0, maxMaterial, where, "density");
    require(collider.friction_, 0, maxMaterial, where, "friction");
    require(collider.bounciness_, 0, maxMaterial, where, "bounciness");
}

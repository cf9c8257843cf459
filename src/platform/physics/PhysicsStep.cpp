// The step: moves, Box2D, sweeps of moved bodies, objects following bodies.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

// Needs dt above zero, as the move velocities divide by it; PhysicsWorld::step checks the range
// before calling.
void PhysicsWorld::Impl::step(float dt) {
    flush();
    world.SetGravity(gravityOf(engine));

    // Locals that borrow the storage of the last step: contact handlers may
    // run a step of their own, so the lists cannot simply be members.
    std::vector<Move> moves;
    moves.swap(moveStorage);
    std::vector<Ref<Rigidbody2D>> requested;
    requested.swap(movers);
    for (auto& entry : requested) {
        Rigidbody2D* rb = entry.get();
        // A queued body may have gone or left the simulation since the request. A second entry for
        // the same body finds both targets already reset and is skipped too.
        if (!rb || !rb->body_ || (!rb->movePosition_ && !rb->moveRotation_)) continue;
        b2Body* body = rb->body_;
        // The target starts as the present place, so a request for position alone keeps the angle,
        // and the other way round.
        Move move{entry,
                  body->GetTransform(),
                  body->GetPosition(),
                  body->GetAngle(),
                  body->GetLinearVelocity(),
                  body->GetAngularVelocity()};
        if (rb->movePosition_) move.target = toBox2D(*rb->movePosition_);
        if (rb->moveRotation_) move.targetAngle = *rb->moveRotation_ * Mathf::Deg2Rad;
        // Reset before the static check, so a static body's request is dropped. MovePosition and
        // MoveRotation queue a body only while both targets are empty, so a target left here would
        // block later requests.
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
        if (body->GetType() == b2_staticBody) continue;
        b2Vec2 velocity = (1.0f / dt) * (move.target - body->GetPosition());
        float angular = (move.targetAngle - body->GetAngle()) / dt;
        // Box2D adds gravity to the velocity, then divides by 1 + dt * damping; this runs the same
        // sum backwards. With dt 0.02, damping 0.5, gravity -10 and a wanted upward speed of 5,
        // the body is given 1.01 * 5 + 0.2 = 5.25. The step makes that (5.25 - 0.2) / 1.01 = 5.
        if (body->GetType() == b2_dynamicBody) {
            // Undo what the step adds, so the body lands on the target.
            velocity =
                (1.0f + dt * body->GetLinearDamping()) * velocity - (dt * body->GetGravityScale()) * world.GetGravity();
            angular *= 1.0f + dt * body->GetAngularDamping();
        }
        body->SetLinearVelocity(velocity);
        body->SetAngularVelocity(angular);
        // A sleeping body is not moved by the step, and setting a velocity of zero does not wake
        // it.
        body->SetAwake(true);
        moves.push_back(move);
    }
    requested.clear();
    if (movers.empty()) movers.swap(requested);

    // Pairs told by the last step's sweep are silent for this one. A pair swept in step 5 begins
    // its Box2D contact in step 6, where BeginContact counts it in touching but makes no second
    // event.
    quiet.swap(quietNext);
    quietNext.clear();
    swept.clear();
    stepping = true;
    world.Step(dt, engine.settings().velocityIterations, engine.settings().positionIterations);
    stepping = false;
    unsteppedFixtures = 0;
    quiet.clear();

    for (const Move& move : moves) {
        Rigidbody2D* rb = move.body.get();
        if (!rb || !rb->body_) continue;
        b2Body* body = rb->body_;
        // Removes what the step left over, by rounding or by Box2D's limit on travel in one step.
        // A dynamic body stays where the solver put it, since contacts may have stopped it.
        if (body->GetType() == b2_kinematicBody) body->SetTransform(move.target, move.targetAngle);
        sweep(move, dt);
        // Drops the velocity made up for the move, together with whatever contacts did to it
        // during the step.
        body->SetLinearVelocity(move.savedVelocity);
        body->SetAngularVelocity(move.savedAngularVelocity);
    }
    moves.clear();
    moveStorage.swap(moves);
    // Box2D will see these overlaps begin in the next step; they were told now.
    for (const ColliderPair& pair : swept) quietNext.insert(pair);

    // Objects are placed before delivery, so contact handlers read the positions of this step.
    syncObjects();
    deliver();
}

// Sweeps bypass Box2D's own pairing, so its rules are repeated here: different bodies, at least
// one dynamic, no joint that forbids contact, and layers that collide. A joint is in the lists of
// both its bodies, so walking one list is enough.
bool PhysicsWorld::Impl::pairCanTouch(const b2Fixture& a, const b2Fixture& b) const {
    const b2Body* bodyA = a.GetBody();
    const b2Body* bodyB = b.GetBody();
    if (bodyA == bodyB) return false;
    if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody) return false;
    for (const b2JointEdge* edge = bodyA->GetJointList(); edge; edge = edge->next) {
        if (edge->other == bodyB && !edge->joint->GetCollideConnected()) return false;
    }
    return const_cast<Impl*>(this)->ShouldCollide(const_cast<b2Fixture*>(&a), const_cast<b2Fixture*>(&b));
}

// Finds colliders the body passed between its start and its present place, which Box2D misses when
// it tests only the end position. Each fixture is cast in a straight line at its starting angle;
// the turn itself is not swept. Events join the list that BeginContact fills.
void PhysicsWorld::Impl::sweep(const Move& move, float dt) {
    b2Body* body = move.body->body_;
    b2Transform end = body->GetTransform();
    b2Vec2 travel = end.p - move.start.p;
    // Travel below Box2D's linear slop is not swept, which includes turning on the spot.
    if (travel.LengthSquared() < b2_linearSlop * b2_linearSlop) return;
    Vector2 moverVelocity = fromBox2D((1.0f / dt) * travel);

    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        Collider2D* mover = colliderOf(fixture);
        if (!mover) continue;
        const b2Shape* shape = fixture->GetShape();
        b2AABB from, to;
        // Child 0 is the whole of a circle, edge or polygon; a chain shape has one child for each
        // of its edges.
        shape->ComputeAABB(&from, move.start, 0);
        shape->ComputeAABB(&to, end, 0);
        b2AABB path;
        // The box around both ends is only a coarse filter. On a diagonal move it also covers
        // corners the shape never crosses, and the cast below rejects those.
        path.Combine(from, to);

        for (b2Fixture* other : fixturesTouching(path)) {
            Collider2D* target = colliderOf(other);
            if (!target || target == mover || !pairCanTouch(*fixture, *other)) continue;
            ColliderPair pair(*mover, *target);
            // Skips pairs Box2D already has in contact and pairs told earlier in this step. A
            // collider made of several fixtures, or two movers that meet, thus gives one event.
            if (touching.count(pair) || swept.count(pair)) continue;
            const b2Transform& otherFrame = other->GetBody()->GetTransform();
            // Overlapping at the start: Box2D's own contact covers it.
            if (shapesOverlap(*shape, move.start, *other->GetShape(), otherFrame)) continue;
            b2ShapeCastInput input;
            input.proxyA.Set(other->GetShape(), 0);
            input.proxyB.Set(shape, 0);
            input.transformA = otherFrame;
            input.transformB = move.start;
            input.translationB = travel;
            b2ShapeCastOutput output;
            if (!b2ShapeCast(&output, &input)) continue;
            swept.insert(pair);
            ContactEvent event;
            event.a = mover;
            event.b = target;
            event.trigger = fixture->IsSensor() || other->IsSensor();
            // The speed of the travel itself, not the body's velocity, which a contact may have
            // changed during the step.
            event.velocityA = moverVelocity;
            event.velocityB = fromBox2D(other->GetBody()->GetLinearVelocity());
            if (!event.trigger) {
                event.points.push_back(fromBox2D(output.point));
                // The cast's normal points from the other shape to the mover, while an event's
                // normal points from a to b. A mover going right into a wall gets (-1, 0) from the
                // cast and reports (1, 0).
                event.normal = -fromBox2D(output.normal);
            }
            events.push_back(std::move(event));
        }
    }
}

// Needs a live body, whose pointer the entry keeps. It starts as awake, so the next sync places
// the object even if the body is asleep by then.
void PhysicsWorld::Impl::follow(Rigidbody2D& rb) {
    if (rb.followSlot_ >= 0) return;
    rb.followSlot_ = static_cast<int>(followers.size());
    followers.push_back({&rb, rb.body_, &rb.transform(), true, hasBodyAncestor(rb.gameObject())});
}

void PhysicsWorld::Impl::unfollow(Rigidbody2D& rb) {
    if (rb.followSlot_ < 0) return;
    // Leaves a hole instead of erasing, which would shift the entries behind it and make their
    // followSlot_ wrong.
    followers[static_cast<size_t>(rb.followSlot_)] = Follower{};
    rb.followSlot_ = -1;
    followerHoles = true;
}

void PhysicsWorld::Impl::setNested(Rigidbody2D& rb, bool nested) {
    if (rb.followSlot_ >= 0) followers[static_cast<size_t>(rb.followSlot_)].nested = nested;
}

void PhysicsWorld::Impl::writePlacement(const Follower& follower) {
    b2Body* body = follower.body;
    follower.transform->setWorldPlacementFromPhysics(fromBox2D(body->GetPosition()), body->GetAngle() * Mathf::Rad2Deg);
}

void PhysicsWorld::Impl::syncObjects() {
    // Holes must go before the loop, which reads each entry's body unchecked. Closing them moves
    // later entries forward, so slots are renumbered: with a hole at 1, the entry at 2 becomes 1.
    if (followerHoles) {
        std::erase_if(followers, [](const Follower& follower) { return !follower.rb; });
        for (size_t i = 0; i < followers.size(); ++i) followers[i].rb->followSlot_ = static_cast<int>(i);
        followerHoles = false;
    }
    nestedScratch.clear();
    someAsleep = false;
    const size_t count = followers.size();
    for (size_t i = 0; i < count; ++i) {
        // What the placements ahead read is fetched while this one is made:
        // the body and the transform, then (once the transform is in) the
        // head of its object, where the link to the parent is.
        if (i + 16 < count) {
            __builtin_prefetch(followers[i + 16].body);
            __builtin_prefetch(followers[i + 16].transform, 1);
        }
        if (i + 8 < count) {
            const char* object = reinterpret_cast<const char*>(&followers[i + 8].transform->gameObject());
            for (int offset = 0; offset <= 128; offset += 64) __builtin_prefetch(object + offset);
        }
        Follower& follower = followers[i];
        b2Body* body = follower.body;
        if (body->GetType() == b2_staticBody) continue;
        bool awake = body->IsAwake();
        if (!awake && body->GetType() == b2_dynamicBody) someAsleep = true;
        // A body that fell asleep in this step still moved in it.
        if (!awake && !follower.wasAwake) continue;
        follower.wasAwake = awake;
        if (follower.nested) {
            // These pointers lead into followers, so that list must not change size until the last
            // loop has used them.
            nestedScratch.push_back(&follower);
            continue;
        }
        writePlacement(follower);
    }
    if (nestedScratch.empty()) return;
    // Outer bodies first, so an inner one is placed against its parent's new place.
    std::stable_sort(nestedScratch.begin(), nestedScratch.end(), [](const Follower* x, const Follower* y) {
        return depthOf(x->rb->gameObject()) < depthOf(y->rb->gameObject());
    });
    for (const Follower* follower : nestedScratch) writePlacement(*follower);
}

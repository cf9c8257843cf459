/*
 * Answers overlap and ray queries against the Box2D world. Unusable numbers are turned away first,
 * then pending collider changes are flushed so that the query sees current shapes. Overlap queries
 * gather candidate fixtures by bounding box and test each exactly, while rays go through Box2D's
 * ray cast. A collider may own several fixtures, so results are reduced to one per collider, by
 * creation order for overlaps and by distance for rays. Candidates sit in one scratch list of the
 * world, so a hit or visit callback must not start another query.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

namespace {
// An "infinite" ray still needs an end point; no level is this large, and
// a longer ray would lose precision in the hit point.
constexpr float longestRay = 10000.0f;

// A query far outside any level (or of infinite or undefined numbers, as a
// wild pointer can give) finds nothing; Box2D's tree would assert on it.
bool askable(Vector2 point, float size = 0) {
    return PhysicsLimits::fits(point, PhysicsLimits::maxCoordinate) &&
           PhysicsLimits::within(size, -PhysicsLimits::maxCoordinate, PhysicsLimits::maxCoordinate);
}

bool inMask(const Collider2D& collider, LayerMask mask) { return mask.contains(collider.gameObject().layer()); }

b2CircleShape circleShape(Vector2 point, float radius) {
    b2CircleShape circle;
    circle.m_p = toBox2D(point);
    // A negative radius counts as zero, which still tests the point itself.
    circle.m_radius = std::max(radius, 0.0f);
    return circle;
}

b2PolygonShape areaShape(Vector2 a, Vector2 b) {
    // The corners may come in any order: (3, 1) and (1, 5) give the box from (1, 1) to (3, 5).
    Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    b2PolygonShape box;
    // Box2D needs some area; a flat box still tests the line it covers.
    float halfX = std::max((hi.x - lo.x) * 0.5f, b2_linearSlop);
    float halfY = std::max((hi.y - lo.y) * 0.5f, b2_linearSlop);
    box.SetAsBox(halfX, halfY, b2Vec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f), 0);
    // A Box2D polygon starts with a small skin radius; left in place, it would let the area touch
    // things just outside it.
    box.m_radius = 0;
    return box;
}

b2AABB boundsOf(const b2Shape& shape) {
    b2Transform identity;
    // Query shapes are built in world coordinates, so they need no placement of their own.
    identity.SetIdentity();
    b2AABB box;
    shape.ComputeAABB(&box, identity, 0);
    return box;
}

bool overlaps(const b2Shape& shape, const b2Fixture& fixture) {
    b2Transform identity;
    identity.SetIdentity();
    return shapesOverlap(shape, identity, *fixture.GetShape(), fixture.GetBody()->GetTransform());
}

// The colliders in the mask with a fixture in `box` that `hit` accepts.
// `visit` gets each such collider once or more (a polygon may be several
// fixtures).
template <class Hit, class Visit>
void eachHit(PhysicsWorld::Impl& impl, const b2AABB& box, LayerMask mask, Hit hit, Visit visit) {
    impl.flush();
    for (b2Fixture* fixture : impl.fixturesTouching(box)) {
        Collider2D* collider = colliderOf(fixture);
        // The tree's boxes reach past the shapes, so a candidate counts only once hit has tested
        // it exactly.
        if (collider && inMask(*collider, mask) && hit(*fixture)) visit(collider);
    }
}

// Every hit in the order the colliders were created.
template <class Hit>
std::vector<Collider2D*> allHits(const b2AABB& box, LayerMask mask, Hit hit) {
    std::vector<Collider2D*> hits;
    eachHit(physicsWorld().impl(), box, mask, hit, [&](Collider2D* collider) { hits.push_back(collider); });
    // Sorting by id also puts the fixtures of one collider side by side, which unique relies on:
    // ids 7, 3, 7 become 3, 7.
    std::sort(hits.begin(), hits.end(), [](Collider2D* a, Collider2D* b) { return a->instanceId() < b->instanceId(); });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// The earliest created hit, without building the list (queries of every frame).
template <class Hit>
Collider2D* firstHit(const b2AABB& box, LayerMask mask, Hit hit) {
    Collider2D* first = nullptr;
    eachHit(physicsWorld().impl(), box, mask, hit, [&](Collider2D* collider) {
        // Taking the lowest id makes the answer independent of the tree's order and equal to the
        // front of allHits.
        if (!first || collider->instanceId() < first->instanceId()) first = collider;
    });
    return first;
}

Collider2D* firstOverlapping(const b2Shape& shape, LayerMask mask) {
    return firstHit(boundsOf(shape), mask, [&](const b2Fixture& fixture) { return overlaps(shape, fixture); });
}

std::vector<Collider2D*> allOverlapping(const b2Shape& shape, LayerMask mask) {
    return allHits(boundsOf(shape), mask, [&](const b2Fixture& fixture) { return overlaps(shape, fixture); });
}
}  // namespace

RaycastHit2D::RaycastHit2D(Collider2D* collider, Vector2 point, Vector2 normal, float distance, float fraction)
    : collider_(collider),
      rigidbody_(collider ? collider->attachedRigidbody() : nullptr),
      point_(point),
      normal_(normal),
      distance_(distance),
      fraction_(fraction) {}

Transform* RaycastHit2D::transform() const {
    // The body comes first, so a hit on a child's collider gives the object that carries the body.
    // An empty hit gives null.
    if (Rigidbody2D* body = rigidbody()) return &body->transform();
    return collider() ? &collider()->transform() : nullptr;
}

LayerMask PhysicsWorld::Impl::defaultMask() const {
    int ignored = engine.settings().layerIndex("Ignore Raycast");
    // A negative index means there is no such layer and nothing is left out. Otherwise its bit is
    // cleared: index 2 gives every bit but the one worth 4.
    return ignored < 0 ? LayerMask::everything() : LayerMask{~(1u << ignored)};
}

// The result refers to queryScratch, which the next call overwrites, so it must be used up before
// then.
const std::vector<b2Fixture*>& PhysicsWorld::Impl::fixturesTouching(const b2AABB& box) {
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*>& found;
        explicit Gather(std::vector<b2Fixture*>& into) : found(into) {}
        bool ReportFixture(b2Fixture* fixture) override {
            found.push_back(fixture);
            // True lets the search go on; false would end it at the first fixture.
            return true;
        }
    } gather(queryScratch);
    queryScratch.clear();
    world.QueryAABB(&gather, box);
    return queryScratch;
}

namespace Physics2D {

LayerMask DefaultRaycastLayers() { return physicsWorld().impl().defaultMask(); }

Collider2D* OverlapCircle(Vector2 point, float radius, LayerMask layerMask) {
    if (!askable(point, radius)) return nullptr;
    return firstOverlapping(circleShape(point, radius), layerMask);
}

std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask) {
    if (!askable(point, radius)) return {};
    return allOverlapping(circleShape(point, radius), layerMask);
}

Collider2D* OverlapPoint(Vector2 point, LayerMask layerMask) {
    if (!askable(point)) return nullptr;
    // A box of no size is enough to find candidates, and TestPoint decides. Box2D's edge and chain
    // shapes contain no point, so they are not found here.
    b2AABB box;
    box.lowerBound = toBox2D(point);
    box.upperBound = toBox2D(point);
    return firstHit(box, layerMask, [&](const b2Fixture& fixture) { return fixture.TestPoint(toBox2D(point)); });
}

Collider2D* OverlapArea(Vector2 pointA, Vector2 pointB, LayerMask layerMask) {
    if (!askable(pointA) || !askable(pointB)) return nullptr;
    return firstOverlapping(areaShape(pointA, pointB), layerMask);
}

std::vector<Collider2D*> OverlapAreaAll(Vector2 pointA, Vector2 pointB, LayerMask layerMask) {
    if (!askable(pointA) || !askable(pointB)) return {};
    return allOverlapping(areaShape(pointA, pointB), layerMask);
}

std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, LayerMask layerMask) {
    if (!askable(origin) || !std::isfinite(direction.x) || !std::isfinite(direction.y)) return {};
    Vector2 unit = direction.normalized();
    // A zero direction leads nowhere, and the negated comparison also turns away a distance that
    // is not a number. An infinite distance passes and is cut on the next line.
    if (unit == Vector2{} || !(distance > 0) || !std::isfinite(unit.x) || !std::isfinite(unit.y)) return {};
    float length = std::min(distance, longestRay);
    auto& impl = physicsWorld().impl();
    impl.flush();

    struct Caster : b2RayCastCallback {
        LayerMask mask;
        std::vector<std::pair<b2Fixture*, b2RayCastOutput>> hits;
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2& normal, float fraction) override {
            Collider2D* collider = colliderOf(fixture);
            if (!collider || !inMask(*collider, mask)) return -1.0f;  // ignore and go on
            hits.push_back({fixture, {normal, fraction}});
            // Returning 1 leaves the ray at full length, so farther fixtures are reported too.
            // They come in no fixed order, hence the sort below.
            return 1.0f;
        }
    } caster;
    caster.mask = layerMask;
    impl.world.RayCast(&caster, toBox2D(origin), toBox2D(origin + unit * length));

    std::sort(caster.hits.begin(), caster.hits.end(),
              [](const auto& x, const auto& y) { return x.second.fraction < y.second.fraction; });
    std::vector<RaycastHit2D> hits;
    std::vector<Collider2D*> seen;
    for (const auto& [fixture, output] : caster.hits) {
        Collider2D* collider = colliderOf(fixture);
        // Hits are sorted by now, so the first one of a collider is its nearest and its later
        // fixtures are dropped.
        if (std::find(seen.begin(), seen.end(), collider) != seen.end()) continue;
        seen.push_back(collider);
        float travelled = output.fraction * length;
        // The fraction is of the distance asked for, not of the shortened ray: with distance 20000
        // the ray is cut to 10000, and a hit halfway along it travels 5000 and gets 0.25. Dividing
        // by an infinite distance would give 0, so the ray's own fraction is kept then.
        float fraction = std::isinf(distance) ? output.fraction : travelled / distance;
        hits.emplace_back(collider, origin + unit * travelled, fromBox2D(output.normal), travelled, fraction);
    }
    return hits;
}

RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask layerMask) {
    // Takes the nearest of the full sorted list, so it costs as much as RaycastAll; a miss gives a
    // default RaycastHit2D.
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

Vector2 gravity() { return Engine::current().settings().gravity; }
void setGravity(Vector2 value) { Engine::current().settings().gravity = value; }

}  // namespace Physics2D

// Scene queries: rays, sphere sweeps and sphere overlaps against the world as the last step
// left it.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

// What a ray or a sweep may hit: colliders on the mask's layers, triggers only when asked,
// never the colliders of the ignored body.
struct QueryFilter {
    std::int32_t mask = -1;
    bool triggers = false;
    const Rigidbody* ignore = nullptr;

    bool Accepts(const btBroadphaseProxy* proxy) const {
        const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!t) return false;
        if (t->trigger && !triggers) return false;
        if (ignore && t->body == ignore) return false;
        return LayerMask::Contains(mask, t->layer);
    }
};

// The hit of a ray or a sweep `length` long: the nearest object it met at `fraction` of the way,
// and the child shape (a triangle of a mesh) it met there, or -1.
void FillHit(RaycastHit& hit, const btCollisionObject* object, const btVector3& point, const btVector3& normal,
             btScalar fraction, float length, int child) {
    const ObjectTag* t = TagOf(object);
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = fraction * length;
    hit.collider = t ? ColliderAt(*t, t->collider ? -1 : child) : nullptr;
    hit.rigidbody = t ? t->body : nullptr;
}

// How much nearer than asked AnyNearLine, and a ray's or a sweep's look at what it may hit, take
// a shape to come: Bullet's ray and sweep casts report a hit only within a millimetre of a shape
// (their distances, from GJK, are never short of the true ones), and a query rounds its path (a
// direction made unit, a sphere's box) and the shapes' poses by about a millionth of the
// coordinates; this is well beyond both.
constexpr btScalar kNearSlack = 0.05f;
constexpr btScalar kNearSlackPerMetre = 1e-5f;

// Where the line from `a` along `d` crosses the box [lo, hi] (slabs, faces included): the
// fractions of `d` at which it enters and leaves the slab of every axis it is not parallel to,
// the axis whose faces it enters by last (-1 when parallel to all three) and that face's side
// (-1 for lo, met first when heading up the axis). False when the line runs outside a slab it
// is parallel to.
struct Crossing {
    btScalar enter = -std::numeric_limits<btScalar>::infinity(), leave = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    btScalar side = 0.0f;
};
bool CrossBox(const btVector3& a, const btVector3& d, const btVector3& lo, const btVector3& hi, Crossing& c) {
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        btScalar t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
        btScalar side = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            side = 1.0f;
        }
        if (t0 > c.enter) {
            c.enter = t0;
            c.axis = axis;
            c.side = side;
        }
        c.leave = std::min(c.leave, t1);
    }
    return true;
}

// Whether the segment from `a` to `b` meets the box [lo, hi] (both ends included).
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
    Crossing c;
    return CrossBox(a, b - a, lo, hi, c) && std::max(c.enter, btScalar(0.0f)) <= std::min(c.leave, btScalar(1.0f));
}

// The sum of the magnitudes of the coordinates: NaN or infinite when one is.
btScalar Size(const btVector3& v) { return v.absolute().dot(btVector3(1, 1, 1)); }

// Whether a shape standing at `pose` may come within `reach` of the segment from `a` to `b`:
// its box in its own frame (margins included), grown by the reach and the slack, meets the
// segment. A pose or shape that is not finite may be anywhere.
bool ShapeMayNear(const btTransform& pose, const btCollisionShape& shape, const btVector3& a, const btVector3& b,
                  btScalar reach) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 la = pose.invXform(a), lb = pose.invXform(b);
    const btScalar grow =
        reach + kNearSlack + kNearSlackPerMetre * (Size(pose.getOrigin()) + Size(lo) + Size(hi) + Size(la) + Size(lb));
    if (!std::isfinite(grow)) return true;
    const btVector3 g(grow, grow, grow);
    return SegmentMeetsBox(la, lb, lo - g, hi + g);
}

// Whether an object's shape (each child of a body's compound) may come within `reach` of the
// segment from `a` to `b`.
bool ObjectMayNear(const btCollisionObject& object, const btVector3& a, const btVector3& b, btScalar reach) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (!shape.isCompound()) return ShapeMayNear(pose, shape, a, b, reach);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (ShapeMayNear(pose * compound.getChildTransform(i), *compound.getChildShape(i), a, b, reach)) return true;
    return false;
}

// Where the ray from `a` to `b` meets a box of half extents `half` (its margin included) about
// `pose`: the fraction of the way and the world normal of the face it meets. Bullet's own casts
// lose rays against long boxes (a road's ground, thousands of metres long: a third to half of
// the rays that cross its top face found nothing), so boxes are met by their faces' planes.
// As Bullet's cast treats a box (its core, the box less the margin, rounded by the margin): a
// ray that starts deep inside meets nothing; one that starts in the margin's shell and heads in
// meets it at once, by the face it is nearest.
bool RayMeetsBox(const btTransform& pose, const btVector3& half, btScalar margin, const btVector3& a,
                 const btVector3& b, btScalar& fraction, btVector3& normal) {
    const btVector3 from = pose.invXform(a);
    const btVector3 d = pose.getBasis().transpose() * (b - a);
    Crossing c;
    if (!CrossBox(from, d, -half, half, c)) return false;
    if (c.axis < 0 || c.enter > c.leave || c.leave < 0.0f || c.enter > 1.0f) return false;
    if (c.enter < 0.0f) {
        // Starting inside: only within the margin's shell of the face it is nearest, heading in.
        int nearest = 0;
        btScalar depth = std::numeric_limits<btScalar>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar left = half[axis] - std::fabs(from[axis]);
            if (left < depth) {
                depth = left;
                nearest = axis;
            }
        }
        const btScalar outward = from[nearest] < 0.0f ? -1.0f : 1.0f;
        if (depth > margin || !(d[nearest] * outward < 0.0f)) return false;
        c.enter = 0.0f;
        c.axis = nearest;
        c.side = outward;
    }
    btVector3 local(0.0f, 0.0f, 0.0f);
    local[c.axis] = c.side;
    fraction = c.enter > 0.0f ? c.enter : 0.0f;  // no -0 from a ray that starts on the face
    normal = pose.getBasis() * local;
    return true;
}

// A ray's hit on an object made of boxes only (one box, or a compound of boxes): true when the
// object is such, with whether and where the ray meets it (the child box it meets, or -1).
bool RayAtBoxes(const btCollisionObject& object, const btVector3& a, const btVector3& b, bool& met,
                btScalar& fraction, btVector3& normal, int& child) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    met = false;
    auto meet = [&](const btTransform& at, const btCollisionShape& part, int index) {
        const auto& box = static_cast<const btBoxShape&>(part);
        btScalar f = 0.0f;
        btVector3 n;
        if (!RayMeetsBox(at, box.getHalfExtentsWithMargin(), box.getMargin(), a, b, f, n) || (met && !(f < fraction)))
            return;
        met = true;
        fraction = f;
        normal = n;
        child = index;
    };
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        meet(pose, shape, -1);
        return true;
    }
    if (!shape.isCompound()) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        meet(pose * compound.getChildTransform(i), *compound.getChildShape(i), i);
    return true;
}

// Bullet's closest-hit callback of a ray (or a sweep of a sphere of `reach`) from `from` to `to`
// that asks the filter and notes the child shape it hit. Of the objects the broadphase walk
// meets, it lets Bullet cast only at those that may give a hit nearer than the nearest so far:
// Bullet reports a hit where the ray's point, or the sphere, comes within a millimetre of a
// shape (see kNearSlack), and keeps it only when nearer, so an object none of whose shapes comes
// near the way short of that hit has nothing to give. The others are cast at as before, in the
// walk's order, so the hit is the same one. A ray's walk (RayWalk) meets boxes itself (Boxes).
template <class Closest, class LocalResult>
struct FilteredClosest final : Closest {
    FilteredClosest(const btVector3& from, const btVector3& to, btScalar reach, QueryFilter f)
        : Closest(from, to), filter(f), a(from), b(to), r(reach) {}
    QueryFilter filter;
    btVector3 a, b;
    btScalar r;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter.Accepts(proxy)) return false;
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ObjectMayNear(object, a, a.lerp(b, this->m_closestHitFraction), r);
    }
    // A ray's hit on an object made of boxes only, met by their faces and kept as the nearest
    // hit so far is (a hit no nearer is not taken): true when the object is such, and Bullet
    // is not to cast at it.
    bool Boxes(const btCollisionObject& object) {
        bool met = false;
        btScalar fraction = 0.0f;
        btVector3 normal;
        int part = -1;
        if (!RayAtBoxes(object, a, b, met, fraction, normal, part)) return false;
        if (met && fraction < this->m_closestHitFraction) Take(object, fraction, normal, part);
        return true;
    }
    void Take(const btCollisionObject& object, btScalar fraction, const btVector3& normal, int part) {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = part;
        LocalResult hit(&object, part < 0 ? nullptr : &info, normal, fraction);
        addSingleResult(hit, true);
    }
    btScalar addSingleResult(LocalResult& hit, bool normalInWorldSpace) override {
        const btScalar f = Closest::addSingleResult(hit, normalInWorldSpace);
        child = hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

using RayCallback = FilteredClosest<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    FilteredClosest<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Bullet's contact test of a sphere, asking the filter: it notes the distinct colliders the
// sphere reaches into (touching is not overlapping) as long as there is room for them.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& s, QueryFilter f, std::span<Collider*> out)
        : sphere(s), filter(f), results(out) {}
    const btCollisionObject& sphere;
    QueryFilter filter;
    std::span<Collider*> results;
    std::size_t found = 0;
    bool any = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (!(cp.getDistance() < 0.0f)) return 0;
        any = true;
        // The other side: the collider's own object, or its body's with the compound child.
        const bool aIsSphere = a->getCollisionObject() == &sphere;
        const ObjectTag* t = TagOf((aIsSphere ? b : a)->getCollisionObject());
        if (!t || found == results.size()) return 0;
        Collider* c = ColliderAt(*t, t->collider ? -1 : (aIsSphere ? indexB : indexA));
        if (!c) return 0;
        for (std::size_t i = 0; i < found; ++i)
            if (results[i] == c) return 0;
        results[found++] = c;
        return 0;
    }
};

// Notes whether the broadphase holds, in the box it is asked about, an object the filter
// accepts whose shape (each child of a body's compound) may come within `reach` of a segment.
struct AnyNearCallback final : btBroadphaseAabbCallback {
    AnyNearCallback(QueryFilter f, const btVector3& from, const btVector3& to, btScalar r)
        : filter(f), a(from), b(to), reach(r) {}
    QueryFilter filter;
    btVector3 a, b;
    btScalar reach;
    bool any = false;
    bool process(const btBroadphaseProxy* proxy) override {
        if (any || !filter.Accepts(proxy)) return true;
        any = ObjectMayNear(*static_cast<const btCollisionObject*>(proxy->m_clientObject), a, b, reach);
        return true;
    }
};

// What Raycast casts for a ray, and SphereCast sweeps its sphere along: the segment from the
// origin along the unit direction for the distance asked (a million metres for no limit),
// `length` long. False when there is no ray.
bool RayPath(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to, float& length) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    length = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
    from = ToBt(origin);
    to = ToBt(origin + dir * length);
    return true;
}

// Bullet's callback of a ray, with the filters. Boxes it meets itself (RayMeetsBox); for the
// other convex shapes the GJK cast is asked for, as Bullet's default cast is off by millimetres
// on large shapes.
RayCallback RayCallbackFor(const btVector3& from, const btVector3& to, QueryFilter filter) {
    RayCallback cb(from, to, 0.0f, filter);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    return cb;
}

// A ray's walk of the broadphase, as btCollisionWorld::rayTest makes it (whose callback for the
// walk is Bullet's own, out of reach): what it sets up for the walk (the inverse of the unit
// direction, its signs and the ray's length) and its look at each object the walk reaches. A
// ray walks the broadphase with it alone (Raycast), or is handed the objects its own walk
// would have reached, tested as that walk tests them (BurstWalk).
struct RayWalk final : btBroadphaseRayCallback {
    RayWalk(const btVector3& a, const btVector3& b, QueryFilter filter) : cb(RayCallbackFor(a, b, filter)) {
        fromPose.setIdentity();
        fromPose.setOrigin(a);
        toPose.setIdentity();
        toPose.setOrigin(b);
        btVector3 dir = b - a;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_rayDirectionInverse[3] = 0.0f;
        m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // As Bullet's ray test: a hit at the very start ends the search.
        if (cb.m_closestHitFraction == btScalar(0.0f)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(object->getBroadphaseHandle()) && !cb.Boxes(*object))
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                            object->getWorldTransform(), cb);
        return true;
    }
    btTransform fromPose, toPose;
    RayCallback cb;
};

// One walk of the broadphase for a burst of rays: it visits what lies in a box around all of
// them, tree by tree, depth first and the second child first, as the walk of a single ray does,
// and hands each ray the objects whose broadphase box that ray's own walk would have reached.
// A box in the tree holds the boxes below it, so an object's box that a ray meets (by the very
// test its walk makes) is reached through boxes it meets too: each ray gets the objects it
// would have got alone, in the same order, and Bullet casts it at them as its ray test does.
struct BurstWalk final : btBroadphaseAabbCallback {
    explicit BurstWalk(std::span<RayWalk*> r) : rays(r) {}
    std::span<RayWalk*> rays;
    bool process(const btBroadphaseProxy* proxy) override {
        // A ray's walk tests each box less the ray's own box, which is empty: the box itself.
        const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
        for (RayWalk* r : rays) {
            btScalar enter = 1.0f;
            if (btRayAabb2(r->cb.m_rayFromWorld, r->m_rayDirectionInverse, r->m_signs, bounds, enter, 0.0f,
                           r->m_lambda_max))
                r->process(proxy);
        }
        return true;
    }
};

// Up to kBurst rays at a time share a walk, their callbacks on the stack.
constexpr std::size_t kBurst = 8;

}  // namespace

bool RaycastImpl(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::int32_t mask,
                 bool hitTriggers, const Rigidbody* ignore) {
    btVector3 from, to;
    float length = 0.0f;
    if (!RayPath(origin, direction, maxDistance, from, to, length)) return false;
    RayWalk walk(from, to, QueryFilter{mask, hitTriggers, ignore});
    W().broadphase.rayTest(from, to, walk);
    const RayCallback& cb = walk.cb;
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length,
            cb.child);
    return true;
}

void RaycastsImpl(std::span<const Physics::Ray> rays, std::span<RaycastHit> hits, std::span<bool> found,
                  QueryFilter filter) {
    for (std::size_t first = 0; first < rays.size(); first += kBurst) {
        const std::size_t count = std::min(kBurst, rays.size() - first);
        std::optional<RayWalk> slots[kBurst];
        RayWalk* cast[kBurst] = {};     // by ray, null for one not cast
        RayWalk* walking[kBurst] = {};  // the rays cast
        float lengths[kBurst] = {};
        std::size_t n = 0;
        const btScalar inf = std::numeric_limits<btScalar>::infinity();
        btVector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
        for (std::size_t i = 0; i < count; ++i) {
            const Physics::Ray& ray = rays[first + i];
            btVector3 from, to;
            found[first + i] = false;
            if (!RayPath(ray.origin, ray.direction, ray.maxDistance, from, to, lengths[i])) continue;
            cast[i] = walking[n++] = &slots[i].emplace(from, to, filter);
            lo.setMin(from);
            lo.setMin(to);
            hi.setMax(from);
            hi.setMax(to);
        }
        if (n == 0) continue;
        // The box around the rays, grown well beyond the rounding of a ray's test of a box. One
        // that is not finite (a ray out of the world) has each ray walk on its own.
        const btScalar grow = kNearSlack + kNearSlackPerMetre * (Size(lo) + Size(hi));
        if (std::isfinite(grow)) {
            const btVector3 g(grow, grow, grow);
            BurstWalk walk(std::span<RayWalk*>(walking, n));
            W().broadphase.aabbTest(lo - g, hi + g, walk);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                W().broadphase.rayTest(walking[i]->cb.m_rayFromWorld, walking[i]->cb.m_rayToWorld, *walking[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const RayWalk* r = cast[i];
            if (!r || !r->cb.hasHit()) continue;
            found[first + i] = true;
            FillHit(hits[first + i], r->cb.m_collisionObject, r->cb.m_hitPointWorld, r->cb.m_hitNormalWorld,
                    r->cb.m_closestHitFraction, lengths[i], r->cb.child);
        }
    }
}

bool SphereCastImpl(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    std::int32_t mask, bool hitTriggers, const Rigidbody* ignore) {
    btVector3 from, to;
    float length = 0.0f;
    if (!(radius > 0.0f) || !std::isfinite(radius) || !RayPath(origin, direction, maxDistance, from, to, length))
        return false;
    SweepCallback cb(from, to, radius, QueryFilter{mask, hitTriggers, ignore});
    btSphereShape sphere(radius);
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    W().world.convexSweepTest(&sphere, start, end, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length,
            cb.child);
    return true;
}

int OverlapSphereImpl(Vector3 center, float radius, std::span<Collider*> results, std::int32_t mask, bool hitTriggers,
                      const Rigidbody* ignore, bool* any) {
    if (any) *any = false;
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(center.z))
        return 0;
    // The sphere stands in the world only for the test, on the stack: nothing is allocated for
    // it, and the pair's collision algorithm comes from Bullet's pooled blocks.
    btSphereShape sphere(radius);
    btCollisionObject object;
    object.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBt(center));
    object.setWorldTransform(pose);
    OverlapCallback cb(object, QueryFilter{mask, hitTriggers, ignore}, results);
    W().world.contactTest(&object, cb);
    if (any) *any = cb.any;
    return static_cast<int>(cb.found);
}

}  // namespace engine::physics_detail

namespace engine {

using namespace physics_detail;

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::int32_t layerMask,
                      bool hitTriggers, const Rigidbody* ignore) {
    return RaycastImpl(origin, direction, hit, maxDistance, layerMask, hitTriggers, ignore);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask) {
    RaycastHit hit;
    return RaycastImpl(origin, direction, hit, maxDistance, layerMask, false, nullptr);
}

void Physics::Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, std::span<bool> found,
                       std::int32_t layerMask, bool hitTriggers, const Rigidbody* ignore) {
    RaycastsImpl(rays, hits, found, QueryFilter{layerMask, hitTriggers, ignore});
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                        std::int32_t layerMask, bool hitTriggers, const Rigidbody* ignore) {
    return SphereCastImpl(origin, radius, direction, hit, maxDistance, layerMask, hitTriggers, ignore);
}

bool Physics::AnyNearLine(Vector3 from, Vector3 to, float radius, std::int32_t layerMask, bool hitTriggers,
                          const Rigidbody* ignore) {
    const btVector3 a = ToBt(from), b = ToBt(to);
    const btScalar grow = radius + kNearSlack + kNearSlackPerMetre * (Size(a) + Size(b));
    if (!std::isfinite(grow) || !(radius >= 0.0f)) return true;
    const btVector3 g(grow, grow, grow);
    AnyNearCallback cb(QueryFilter{layerMask, hitTriggers, ignore}, a, b, radius);
    // The candidates: what the broadphase (both of its trees, moving and static objects, as
    // every query walks them) holds in the line's box grown by the reach. A query kept near the
    // line asks the broadphase about a box inside that one, and tests the shapes as they stand.
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    W().broadphase.aabbTest(lo - g, hi + g, cb);
    return cb.any;
}

bool Physics::CheckSphere(Vector3 center, float radius, std::int32_t layerMask, bool hitTriggers,
                          const Rigidbody* ignore) {
    bool any = false;
    OverlapSphereImpl(center, radius, {}, layerMask, hitTriggers, ignore, &any);
    return any;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::int32_t layerMask,
                           bool hitTriggers, const Rigidbody* ignore) {
    return OverlapSphereImpl(center, radius, results, layerMask, hitTriggers, ignore, nullptr);
}

}  // namespace engine

// Colliders in the physics world: the Bullet shape each one's parameters build, and its place
// there, either a child shape of its body's compound or (static colliders and triggers) a
// Bullet object of its own. Attachments are worked out again at every step by walking up the
// hierarchy, so reparenting, adding a body at run time or enabling and disabling components
// all take effect at the next step without any notification.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorldState.h"
#include "platform/render/Mesh.h"

namespace engine::physics_detail {

namespace {

// Convex meshes with more vertices than this are reduced in BuildShape.
constexpr std::size_t kHullVertexLimit = 64;
constexpr float kHullMargin = 0.01f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::shared_ptr<Mesh> MeshForCollider(const MeshCollider& m) {
    // A mesh set on the collider wins; the MeshFilter's is used only in automatic mode. Null means
    // that no shape can be built.
    if (auto mesh = Access::MeshOf(m)) return mesh;
    if (!Access::Automatic(m)) return nullptr;
    auto* filter = m.gameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

// --- shapes --------------------------------------------------------------------------

ShapeKey KeyFor(const Collider& c, bool forceConvex, ColliderState& st) {
    // The key must hold every input BuildShape depends on, because SyncColliders skips the rebuild
    // when keys match. A new shape parameter has to be added here too. Friction, bounciness and
    // centre are left out as they do not alter the shape.
    ShapeKey k;
    Vector3 s = Abs(WorldScale(c, st));
    k.values[0] = s.x;
    k.values[1] = s.y;
    k.values[2] = s.z;
    if (auto* b = As<BoxCollider>(c)) {
        k.type = 0;
        k.values[3] = b->size.x;
        k.values[4] = b->size.y;
        k.values[5] = b->size.z;
    } else if (auto* sp = As<SphereCollider>(c)) {
        k.type = 1;
        k.values[3] = sp->radius;
    } else if (auto* cap = As<CapsuleCollider>(c)) {
        k.type = 2;
        k.values[3] = cap->radius;
        k.values[4] = cap->height;
        k.values[5] = static_cast<float>(cap->direction);
    } else if (auto* mc = As<MeshCollider>(c)) {
        k.type = 3;
        // Bullet's triangle mesh shape is meant for objects that do not move dynamically, so a
        // dynamic body gets a hull. Switching isKinematic changes this value and so rebuilds a
        // mesh collider not marked convex.
        k.values[3] = (mc->convex || forceConvex) ? 1.0f : 0.0f;
        k.mesh = MeshForCollider(*mc).get();
        // A new generation forces a rebuild even when the mesh pointer is the same.
        k.meshGeneration = st.meshGeneration;
    }
    return k;
}

void BuildShape(const Collider& c, ColliderState& st, const ShapeKey& k) {
    // The shape goes before the triangles because a triangle mesh shape points into them. A case
    // that breaks early leaves the shape null, and PlaceOwn then adds nothing to the world.
    st.shape.reset();
    st.triangles.reset();
    st.concave = false;
    Vector3 s{k.values[0], k.values[1], k.values[2]};
    // Keeps a zero size or scale from producing a degenerate shape.
    auto positive = [](float v) { return std::fmax(v, 1e-4f); };
    switch (k.type) {
    case 0: {
        // Bullet takes half extents: size 2 at scale 3 gives 3.
        Vector3 half{positive(std::fabs(k.values[3]) * s.x * 0.5f), positive(std::fabs(k.values[4]) * s.y * 0.5f),
                     positive(std::fabs(k.values[5]) * s.z * 0.5f)};
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        float smallest = std::fmin(half.x, std::fmin(half.y, half.z));
        // The margin lies inside the box, so it is held to half the thinnest half extent: 0.02
        // gives a margin of 0.01 instead of 0.04.
        box->setMargin(std::fmin(0.04f, smallest * 0.5f));
        st.shape = std::move(box);
        break;
    }
    case 1: {
        // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        float r = positive(std::fabs(k.values[3]) * std::fmax(s.x, std::fmax(s.y, s.z)));
        st.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case 2: {
        int axis = std::clamp(static_cast<int>(k.values[5]), 0, 2);
        float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
        float across = axis == 0 ? std::fmax(s.y, s.z) : (axis == 1 ? std::fmax(s.x, s.z) : std::fmax(s.x, s.y));
        float r = positive(std::fabs(k.values[3]) * across);
        // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 gives 1. A
        // height below the diameter gives 0, which is a sphere.
        float h = std::fmax(std::fabs(k.values[4]) * along - 2.0f * r, 0.0f);
        if (axis == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1) st.shape = std::make_unique<btCapsuleShape>(r, h);
        else st.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        break;
    }
    case 3: {
        auto* mc = As<MeshCollider>(c);
        std::shared_ptr<Mesh> mesh = mc ? MeshForCollider(*mc) : nullptr;
        if (!mesh || mesh->vertexCount() == 0) break;
        const auto& verts = mesh->vertices();
        if (k.values[3] != 0.0f) {
            // Unscaled, the hull reads the mesh's own vertices; scaled, a copy kept from one
            // build to the next (a dented car body is built again in play).
            static_assert(sizeof(Vector3) == 3 * sizeof(btScalar));
            const btScalar* points = &verts[0].x;
            int stride = static_cast<int>(sizeof(Vector3));
            if (!(s == Vector3::one())) {
                std::vector<btVector3>& scaled = W().hullPoints;
                scaled.clear();
                for (const Vector3& v : verts) scaled.push_back(ToBt(Vector3::Scale(v, s)));
                points = &scaled[0][0];
                stride = static_cast<int>(sizeof(btVector3));
            }
            // Bullet copies the points into the hull, so neither the mesh's vertices nor the
            // shared buffer has to outlive this call.
            auto hull = std::make_unique<btConvexHullShape>(points, static_cast<int>(verts.size()), stride);
            if (verts.size() > kHullVertexLimit) {
                // Keep the support points of a few dozen directions: enough for a dented car
                // body or a wheel, and cheap in every contact test.
                hull->setMargin(0.0f);
                btShapeHull reduced(hull.get());
                if (reduced.buildHull(0.0f) && reduced.numVertices() >= 4)
                    hull = std::make_unique<btConvexHullShape>(&reduced.getVertexPointer()[0][0], reduced.numVertices(),
                                                               static_cast<int>(sizeof(btVector3)));
            }
            hull->setMargin(kHullMargin);
            st.shape = std::move(hull);
        } else {
            const auto& tris = mesh->triangles();
            if (tris.size() < 3) break;
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                // Triangles that name a missing vertex are dropped, and one or two leftover
                // indices are ignored. If nothing remains, the collider has no shape.
                if (tris[i] >= verts.size() || tris[i + 1] >= verts.size() || tris[i + 2] >= verts.size()) continue;
                tm->addTriangle(ToBt(Vector3::Scale(verts[tris[i]], s)), ToBt(Vector3::Scale(verts[tris[i + 1]], s)),
                                ToBt(Vector3::Scale(verts[tris[i + 2]], s)), false);
            }
            if (tm->getNumTriangles() == 0) break;
            // The shape keeps a pointer to the triangle mesh, so st.triangles must live as long as
            // st.shape.
            st.shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            st.triangles = std::move(tm);
            st.concave = true;
        }
        break;
    }
    default:
        break;
    }
}

// --- Bullet objects in and out of the world ------------------------------------------------

void LeavePlacement(Collider& c, ColliderState& st, bool purgeOwn) {
    if (st.attached) {
        BodyState& body = Access::Of(*st.attached);
        // The body holds plain pointers to its colliders, so both lists have to drop this one
        // before it moves elsewhere or goes away.
        std::erase(body.parts, &c);
        std::erase(body.children, &c);
        MarkDirty(*st.attached);
        st.attached = nullptr;
    }
    RemoveOwnFromWorld(st);
    if (purgeOwn && st.own) PurgePairs(st.own.get());
}

}  // namespace

Vector3 WorldScale(const Collider& c, ColliderState& st) {
    const std::uint64_t version = c.transform().poseVersion();
    // lossyScale is read again only when the pose version changes, which keeps the key computation
    // in every sync cheap.
    if (version != st.scaleVersion) {
        st.scale = c.transform().lossyScale();
        st.scaleVersion = version;
    }
    return st.scale;
}

Vector3 CenterOf(const Collider& c) {
    if (auto* b = As<BoxCollider>(c)) return b->center;
    if (auto* s = As<SphereCollider>(c)) return s->center;
    if (auto* k = As<CapsuleCollider>(c)) return k->center;
    return Vector3::zero();
}

Vector3 ColliderPosition(Vector3 position, Quaternion rotation, Vector3 center, Vector3 scale) {
    // The centre is scaled, then rotated, then moved: centre (1, 0, 0) at scale 2, unrotated, with
    // the object at (5, 0, 0), lands at (7, 0, 0).
    return position + rotation * Vector3::Scale(center, scale);
}

void ColliderPose(const Collider& c, Vector3& pos, Quaternion& rot) {
    const Transform& t = c.transform();
    rot = t.rotation();
    pos = ColliderPosition(t.position(), rot, CenterOf(c), t.lossyScale());
}

bool SamePose(Vector3 p0, Quaternion q0, Vector3 p1, Quaternion q1) {
    // Squared distance, so the tolerance is one millionth of a unit. The absolute dot product
    // below is needed because q and -q are the same rotation.
    if ((p0 - p1).SqrMagnitude() > 1e-12f) return false;
    return std::fabs(Quaternion::Dot(q0, q1)) > 1.0f - 1e-7f;
}

void RemoveOwnFromWorld(ColliderState& st) {
    // Safe to repeat. The Bullet object itself is kept, and PlaceOwn uses it again.
    if (!st.ownInWorld) return;
    W().world.removeRigidBody(st.own.get());
    st.ownInWorld = false;
}

// The collider must be out of the world and st.owner already up to date, since a trigger's tag
// takes its body from there.
void PlaceOwn(Collider& c, ColliderState& st) {
    if (!st.shape) return;
    if (!st.own) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, st.shape.get());
        st.own = std::make_unique<btRigidBody>(info);
        // Set once per Bullet object; later placements refill the same tag in place.
        st.own->setUserPointer(&st.ownTag);
    } else {
        st.own->setCollisionShape(st.shape.get());
    }
    ForgetKept(*st.own);
    st.ownTag.collider = &c;
    st.ownTag.body = c.isTrigger ? st.owner : nullptr;
    st.ownTag.trigger = c.isTrigger;
    st.ownTag.dynamic = false;
    st.ownTag.layer = c.gameObject().layer();
    // A reused object may have been of the other kind, so the old flags are cleared first.
    // Triggers then report overlaps without pushing anything.
    int flags = st.own->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    st.own->setCollisionFlags(flags);
    st.own->setFriction(c.friction);
    st.own->setRestitution(c.bounciness);
    ColliderPose(c, st.ownPos, st.ownRot);
    // Pose, version and centre are stored as the reference SyncOwnPoses compares against.
    st.ownVersion = c.transform().poseVersion();
    st.ownCenter = CenterOf(c);
    btTransform t(ToBt(st.ownRot), ToBt(st.ownPos));
    st.own->setWorldTransform(t);
    st.own->setInterpolationWorldTransform(t);
    // All bits set in group and mask let every pair through Bullet's own mask test, so layers have
    // to be told apart by the tag.
    W().world.addRigidBody(st.own.get(), -1, -1);
    if (c.isTrigger) st.own->forceActivationState(DISABLE_DEACTIVATION);
    st.ownInWorld = true;
}

void SyncColliders() {
    WorldState& w = W();
    for (Collider* c : w.colliders) {
        ColliderState& st = Access::Of(*c);
        // A solid collider under a body joins its compound; a solid one without a body and every
        // trigger get their own Bullet object.
        Rigidbody* owner = OwnerBody(*c, st);
        bool inCompound = owner && !c->isTrigger;
        Rigidbody* wantAttached = inCompound ? owner : nullptr;
        bool forceConvex = inCompound && !owner->isKinematic;
        ShapeKey key = KeyFor(*c, forceConvex, st);
        bool rebuild = !st.built || !(key == st.key);
        // A collider without a shape counts as placed although it is not in the world. A mesh that
        // turns up later changes the key and brings it back through the rebuild.
        bool placed = wantAttached ? st.attached == wantAttached : (st.ownInWorld || !st.shape);
        bool same = !rebuild && placed && st.owner == owner && st.attached == wantAttached &&
                    (wantAttached || st.ownTag.trigger == c->isTrigger);
        if (same) {
            if (st.ownInWorld) {
                int layer = c->gameObject().layer();
                if (layer != st.ownTag.layer) {
                    // Pairs are filtered when they form: re-enter the world to be filtered anew.
                    RemoveOwnFromWorld(st);
                    PlaceOwn(*c, st);
                }
            }
            continue;
        }
        // Must come before BuildShape, which frees the shape that the object in the world still
        // points to.
        LeavePlacement(*c, st, wantAttached != nullptr || owner != st.owner);
        if (rebuild) {
            BuildShape(*c, st, key);
            st.key = key;
            // Set even when no shape came out, so a failed build is not repeated until the key
            // changes.
            st.built = true;
        }
        st.owner = owner;
        if (wantAttached) {
            Access::Of(*wantAttached).parts.push_back(c);
            MarkDirty(*wantAttached);
            st.attached = wantAttached;
        } else {
            PlaceOwn(*c, st);
        }
    }
}

void SyncOwnPoses() {
    for (Collider* c : W().colliders) {
        ColliderState& st = Access::Of(*c);
        if (!st.ownInWorld) continue;
        // Copied on every pass because these values are not part of the key and would otherwise
        // stay as first placed.
        st.own->setFriction(c->friction);
        st.own->setRestitution(c->bounciness);
        // Standing where the last look found it, it would be found at the same pose again.
        const std::uint64_t version = c->transform().poseVersion();
        const Vector3 center = CenterOf(*c);
        // The centre is compared separately, as editing it does not move the transform.
        if (version == st.ownVersion && SameBits(center, st.ownCenter)) continue;
        st.ownVersion = version;
        st.ownCenter = center;
        Vector3 p;
        Quaternion q;
        ColliderPose(*c, p, q);
        // The version is already noted but ownPos is not, so tiny moves add up: steps of 0.0000004
        // pass the tolerance on the third.
        if (SamePose(p, q, st.ownPos, st.ownRot)) continue;
        st.ownPos = p;
        st.ownRot = q;
        btTransform t(ToBt(q), ToBt(p));
        st.own->setWorldTransform(t);
        st.own->setInterpolationWorldTransform(t);
        // A static collider carried by a tween must not leave sleeping bodies hanging.
        if (!c->isTrigger) WakeBodiesNear(*st.own);
    }
}

void RegisterCollider(Collider& c) {
    ColliderState& st = Access::Of(c);
    if (st.registered) return;
    st.registered = true;
    st.order = W().nextOrder++;
    // Nothing enters Bullet here; this makes the next SyncColliders build the shape and place the
    // collider. Neither this nor UnregisterCollider may run inside a loop over the collider list,
    // since both change it.
    st.built = false;
    W().colliders.push_back(&c);
}

void UnregisterCollider(Collider& c) {
    ColliderState& st = Access::Of(c);
    if (!st.registered) return;
    // Needs the old attachment, so it runs before the state is cleared.
    LeavePlacement(c, st, true);
    st.owner = nullptr;
    st.registered = false;
    std::erase(W().colliders, &c);
}

int CollidersInWorld() {
    int n = 0;
    for (Collider* c : W().colliders) {
        const ColliderState& st = Access::Of(*c);
        // A collider attached to a body counts even without a shape; an unattached one counts only
        // while its own object is in the world.
        n += (st.ownInWorld || st.attached) ? 1 : 0;
    }
    return n;
}

}  // namespace engine::physics_detail

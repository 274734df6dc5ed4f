// The physics world: scene queries, the layer collision matrix and gravity (Physics), and the
// step the frame loop runs (PhysicsWorld). Objects collide according to their layers (0-31):
// two layers collide unless IgnoreLayerCollision separated them.
//
// Bullet is the solver. Our conventions (y up, z forward, x right; a rotation turns vectors by
// q v q^-1) are plain vector and quaternion algebra, which Bullet uses unchanged, so poses pass
// between the two component by component; only scale (ours on transforms, Bullet's on shapes)
// and a body's centre-of-mass offset are converted.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// A set of layers as a 32-bit mask; -1 is every layer.
struct LayerMask {
    static constexpr std::int32_t Everything = -1;
    static constexpr std::int32_t Nothing = 0;
    static constexpr std::int32_t Of(int layer) {
        return layer >= 0 && layer < 32 ? static_cast<std::int32_t>(1u << layer) : 0;
    }
    static constexpr bool Contains(std::int32_t mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
    }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // null when the collider is static
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first collider along the ray within maxDistance whose layer is in layerMask (a
    // body's colliders count as on the body's object's layer). Trigger colliders are skipped
    // unless hitTriggers. `ignore`, when given, is a body whose colliders the ray passes
    // through (a vehicle's own chassis). Queries see the world as the last step left it:
    // colliders added or moved since take part from the next step on.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::int32_t layerMask = LayerMask::Everything, bool hitTriggers = false,
                        const Rigidbody* ignore = nullptr);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        std::int32_t layerMask = LayerMask::Everything);

    // A ray of a burst: from `origin` along `direction` for up to maxDistance.
    struct Ray {
        Vector3 origin, direction;
        float maxDistance = Infinity;
    };
    // Raycast for each of `rays`, with one set of filters: found[i] tells whether rays[i] hit
    // and hits[i] is its hit, as Raycast would find them. The broadphase is walked once for all
    // of them, so a burst of short rays in one place (a car's wheels) costs little more than one
    // walk. `hits` and `found` hold at least as many as `rays`.
    static void Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, std::span<bool> found,
                         std::int32_t layerMask = LayerMask::Everything, bool hitTriggers = false,
                         const Rigidbody* ignore = nullptr);

    // The first collider that a sphere of `radius` touches when swept from `origin` along
    // `direction` for up to maxDistance, with the filters of Raycast; hit.distance is how far
    // the sphere's centre travels before it touches (0 for a collider it overlaps at `origin`).
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::int32_t layerMask = LayerMask::Everything,
                           bool hitTriggers = false, const Rigidbody* ignore = nullptr);

    // Whether a sphere of `radius` at `center` reaches into any collider, with the filters of
    // Raycast. Unlike a sweep, it sees a collider the sphere is already inside (a sweep reports
    // only what it meets on its way). A collider that merely touches the sphere does not count.
    static bool CheckSphere(Vector3 center, float radius, std::int32_t layerMask = LayerMask::Everything,
                            bool hitTriggers = false, const Rigidbody* ignore = nullptr);
    // The colliders such a sphere reaches into, each once and in no set order: as many as fit in
    // `results` are written there, and their number is returned. Allocates nothing.
    static int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results,
                             std::int32_t layerMask = LayerMask::Everything, bool hitTriggers = false,
                             const Rigidbody* ignore = nullptr);

    // Whether any collider that a query with these filters could find may come within `radius`
    // of the line from `from` to `to`. False tells that every such query whose path keeps that
    // near the line (a sweep's line grown by its radius, a sphere) would find nothing, so that a
    // burst of queries in one place may skip those. True may be a false alarm: each collider's
    // shape is taken as its box.
    static bool AnyNearLine(Vector3 from, Vector3 to, float radius, std::int32_t layerMask = LayerMask::Everything,
                            bool hitTriggers = false, const Rigidbody* ignore = nullptr);

    // Layers a and b stop (ignore = true) or start colliding. Pairs already touching part
    // at the next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
};

class PhysicsWorld {
public:
    // Plugs the physics step into the frame loop (FrameStage::Physics) and restores the
    // default settings: every layer collides with every layer, gravity (0, -9.81, 0).
    // Call once per launch; again after Engine::Reset, which removes frame stages.
    static void Install();
    // One fixed step of `dt` seconds: brings bodies and colliders up to date with their
    // objects, simulates, writes dynamic bodies back to their transforms, then delivers
    // collision and trigger events. The frame loop calls it; tests may call it directly.
    static void Step(float dt);
    // Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider with
    // the type registry, so editor data can name them.
    static void RegisterTypes();
    // Counters for tests and diagnostics: bodies and colliders currently simulated.
    static int bodyCount();
    static int colliderCount();
};

}  // namespace engine

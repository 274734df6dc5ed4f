/*
 * Dents a car at its crash contacts and brings it back on request. A collision, or a recorded one
 * played again, pushes vertices and wheel positions in a target copy of the car's shape, while
 * parts and lights take their damage at once. UpdateDamage then moves the visible meshes and
 * wheels toward that target, and RepairStep moves both back toward the undeformed data. The pairs
 * deformed/deformingNow and repaired/repairNow tell these steps whether they have work. The
 * undeformed data must be captured before the first push, and motion_ keeps track of the vertices
 * still on their way.
 */
#include "game/crash/VehicleDamage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/vehicle/DetachablePart.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"

namespace game {

using engine::Matrix4x4;
using engine::MeshFilter;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// "Active" for the damage operations: the object and all its parents are active.
bool IsActive(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }

// The engine's affine point transform, with the matrix built once for a whole loop.
struct PointMap {
    // toLocal is computed from toWorld, and members are initialised in the order they are
    // declared, so toWorld has to stay first. Both are a snapshot of the pose: a map does not
    // follow a transform that moves later.
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    explicit PointMap(const Transform& t) : toWorld(t.localToWorldMatrix()), toLocal(toWorld.InverseAffine()) {}
};

// A gain of 1 lands exactly on the target (v + (target - v) x 1 can miss it by an ulp).
inline Vector3 Approach(Vector3 v, Vector3 target, float gain) {
    if (gain == 1.0f) return target;
    return v + (target - v) * gain;
}

bool SameBits(Vector3 a, Vector3 b) {
    // Comparing bits instead of values tells -0 from +0 and lets a NaN equal itself, which ==
    // would not do.
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// A vertex at rest stays where it is in every later step toward the same target, whatever
// the gain: it is its target bit for bit (a gain of 1 copies the target), and no coordinate
// is -0 (-0 + (t - -0) x g gives +0).
bool AtRest(Vector3 v, Vector3 target) {
    const bool negativeZero = (v.x == 0.0f && std::signbit(v.x)) || (v.y == 0.0f && std::signbit(v.y)) ||
                              (v.z == 0.0f && std::signbit(v.z));
    return !negativeZero && SameBits(v, target);
}

// Bit k of `bits`: vertex k may move. Sized for n vertices.
void FillMoving(std::vector<std::uint64_t>& bits, const Vector3* v, const Vector3* target, std::size_t n, bool& any) {
    // Rounded up to whole words: 64 vertices need one word, 65 need two. The assign also clears
    // what an earlier, differently sized mesh left behind.
    bits.assign((n + 63) / 64, 0);
    any = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (AtRest(v[k], target[k])) continue;
        // Vertex 70 is bit 6 of word 1: 70 >> 6 is 1 and 70 & 63 is 6.
        bits[k >> 6] |= std::uint64_t{1} << (k & 63);
        any = true;
    }
}

// The deform step on the vertices named in `bits`: v[k] := v[k] + (target[k] - v[k]) x gain,
// coordinate by coordinate, or target[k] itself for a gain of 1 (which the sum can miss by an
// ulp). The vertices that moved are named to the mesh, those that came to rest leave `bits`.
// Returns whether any is left.
bool StepMoving(engine::Mesh& mesh, Vector3* v, const Vector3* target, std::size_t n, std::vector<std::uint64_t>& bits,
                float gain) {
    bool any = false;
    const std::size_t words = std::min(bits.size(), (n + 63) / 64);
    for (std::size_t w = words; w < bits.size(); ++w) bits[w] = 0;  // past the mesh's end
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = bits[w];
        if (!word) continue;
        // Two results per word: moved gathers the vertices whose bits changed in this step, left
        // starts full and loses those that have arrived.
        std::uint64_t moved = 0, left = word;
        do {
            const int b = std::countr_zero(word);
            // Clears the lowest set bit (binary 1100 becomes 1000), so the loop visits the set
            // bits alone and ends when none remain.
            word &= word - 1;
            const std::uint64_t bit = std::uint64_t{1} << b;
            const std::size_t k = w * 64 + static_cast<std::size_t>(b);
            if (k >= n) {  // a target longer than the mesh: the vertices past its end do not exist
                left &= ~bit;
                continue;
            }
            const Vector3 was = v[k];
            const Vector3 t = target[k];
            const Vector3 now = gain == 1.0f ? t
                                             : Vector3{was.x + (t.x - was.x) * gain, was.y + (t.y - was.y) * gain,
                                                       was.z + (t.z - was.z) * gain};
            v[k] = now;
            // With a small gain the sum can round back to the old value. Such a vertex is not
            // reported as moved, yet it stays in left because it has not reached its target.
            if (!SameBits(now, was)) moved |= bit;
            if (AtRest(now, t)) left &= ~bit;
        } while (word);
        // The mesh is told in the same units as the bit set: w is the index of a block of 64
        // vertices, and bit b of moved stands for vertex w * 64 + b.
        mesh.MarkVerticesMoved(w, moved);
        bits[w] = left;
        any = any || left != 0;
    }
    return any;
}

// The most vertices wins; the first of equal ones.
std::shared_ptr<engine::Mesh> BiggestMesh(engine::GameObject& root) {
    std::shared_ptr<engine::Mesh> best;
    for (MeshFilter* f : root.GetComponentsInChildren<MeshFilter>(true)) {
        std::shared_ptr<engine::Mesh> m = f->sharedMesh();
        if (m && (!best || m->vertexCount() > best->vertexCount())) best = std::move(m);
    }
    return best;
}

// Centre of the world-space box around every mesh of the object and its children.
Vector3 BoundsCenter(engine::GameObject& root) {
    bool any = false;
    engine::Bounds box{};
    for (MeshFilter* f : root.GetComponentsInChildren<MeshFilter>(true)) {
        engine::Mesh* m = f->sharedMesh().get();
        if (!m) continue;
        Matrix4x4 toWorld = f->transform().localToWorldMatrix();
        for (const Vector3& v : m->vertices()) {
            Vector3 w = toWorld.MultiplyPoint(v);
            // The first vertex starts the box at zero size. Growing the default box instead would
            // pull the world origin into it and shift the centre.
            if (!any) box = {w, Vector3::zero()};
            else box.Encapsulate(w);
            any = true;
        }
    }
    // Without a single vertex there is no box, so the object's own position stands in for the
    // centre.
    return any ? box.center : root.transform().position();
}

// The sum of |a[j] - b[j]|, each distance in single precision as Vector3::Distance computes
// it, added in a fixed order that is the same on every machine: four running sums take the
// vertices in turn (vertex j goes to sum j mod 4), they are combined as (s0 + s1) + (s2 + s3),
// and the last n mod 4 vertices are added one by one. One running sum would chain every
// addition behind the previous one; four let the square roots of four vertices go at once.
float SumOfDistances(const Vector3* a, const Vector3* b, std::size_t n) {
    // The SSE2 branch reads four vertices as twelve consecutive floats; padding inside Vector3
    // would make it mix up coordinates.
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are packed x, y, z");
    // For n = 10 this gives two blocks, which cover vertices 0 to 7; vertices 8 and 9 are left to
    // the loop after the lanes are combined.
    const std::size_t blocks = n / 4;
    float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
#if defined(__SSE2__)
    const float* pa = &a[0].x;
    const float* pb = &b[0].x;
    __m128 acc = _mm_setzero_ps();
    for (std::size_t i = 0; i < blocks; ++i, pa += 12, pb += 12) {
        // Four vertices as three registers: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
        __m128 p = _mm_sub_ps(_mm_loadu_ps(pa), _mm_loadu_ps(pb));
        __m128 q = _mm_sub_ps(_mm_loadu_ps(pa + 4), _mm_loadu_ps(pb + 4));
        __m128 r = _mm_sub_ps(_mm_loadu_ps(pa + 8), _mm_loadu_ps(pb + 8));
        p = _mm_mul_ps(p, p);
        q = _mm_mul_ps(q, q);
        r = _mm_mul_ps(r, r);
        // The three shuffles sort the squared differences by axis: xs becomes x0 x1 x2 x3, and ys
        // and zs likewise. For xs, the inner shuffle yields x2 x2 x3 x3 from q and r, and the
        // outer one takes x0 and x1 from p and one of each pair.
        const __m128 xs = _mm_shuffle_ps(p, _mm_shuffle_ps(q, r, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
        const __m128 ys = _mm_shuffle_ps(_mm_shuffle_ps(p, q, _MM_SHUFFLE(0, 0, 1, 1)),
                                         _mm_shuffle_ps(q, r, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 zs = _mm_shuffle_ps(_mm_shuffle_ps(p, q, _MM_SHUFFLE(1, 1, 2, 2)),
                                         _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
        // Lane k of acc receives the distance of vertex 4i + k, the same assignment as lanes[k] in
        // the plain branch. Changing the order here without changing it there would make the two
        // builds round differently.
        acc = _mm_add_ps(acc, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(xs, ys), zs)));
    }
    _mm_storeu_ps(lanes, acc);
#else
    for (std::size_t i = 0; i < blocks; ++i)
        for (std::size_t k = 0; k < 4; ++k) lanes[k] += Vector3::Distance(a[4 * i + k], b[4 * i + k]);
#endif
    float sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (std::size_t j = blocks * 4; j < n; ++j) sum += Vector3::Distance(a[j], b[j]);
    return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared undeformed arrays

const std::vector<Vector3>& SharedMeshVerts::None() {
    // A static inside the function is built at its first use, so the returned reference does not
    // point at a temporary.
    static const std::vector<Vector3> none;
    return none;
}

// Returns one shared read-only array for all callers whose vertices are identical byte for byte,
// so several cars of one model hold a single undeformed copy. The map keeps weak pointers: the
// array lives as long as some SharedMeshVerts holds it, not as long as the map entry.
SharedMeshVerts SharedMeshVerts::Of(const std::vector<Vector3>& vertices) {
    // The live arrays by a hash of their bytes; entries whose cars are all gone are dropped
    // as new ones come.
    static std::unordered_multimap<std::uint64_t, std::weak_ptr<const std::vector<Vector3>>> live;
    // The vertex count goes into the starting value, so the length takes part in the hash as well
    // as the bytes.
    std::uint64_t hash = 1469598103934665603ull ^ vertices.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data());
    for (std::size_t i = 0; i < vertices.size() * sizeof(Vector3); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    SharedMeshVerts out;
    auto [first, last] = live.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        std::shared_ptr<const std::vector<Vector3>> held = it->second.lock();
        // An equal hash is no proof, so size and bytes are compared too. The lock above keeps the
        // array alive during the comparison. An empty array skips memcmp, because its data pointer
        // may be null.
        if (held && held->size() == vertices.size() &&
            (vertices.empty() || std::memcmp(held->data(), vertices.data(), vertices.size() * sizeof(Vector3)) == 0)) {
            out.verts_ = std::move(held);
            return out;
        }
    }
    // The sweep runs only when no match was found, just before an entry is added, so a hit costs
    // one lookup. erase returns the next iterator; advancing the erased one would be invalid.
    for (auto it = live.begin(); it != live.end();) it = it->second.expired() ? live.erase(it) : std::next(it);
    out.verts_ = std::make_shared<const std::vector<Vector3>>(vertices);
    live.emplace(hash, out.verts_);
    return out;
}

// ---------------------------------------------------------------------------------------
// Set-up

bool VehicleDamage::IsInitialized() const { return carController.Get() != nullptr; }

// Sets the request and leaves the work to RepairStep, which still returns at once while repaired
// is true. A new crash in ProcessCollision withdraws a request that has not finished.
void VehicleDamage::RequestRepair() {
    WakeController();
    repairNow = true;
}

// As the steps find it: without a controller both return at once; the deform step makes the
// mesh data when it is missing and steps a running deformation, the repair step a requested
// one on a damaged car.
bool VehicleDamage::Settled() const {
    if (!carController.Get()) return true;
    // The last two conditions mirror the early returns of UpdateDamage and RepairStep. A change to
    // either guard has to be made here as well, or this answer stops matching what the steps do.
    return !MeshDataMissing() && (deformed || !deformingNow) && (repaired || !repairNow);
}

void VehicleDamage::WakeController() {
    if (engine::VehicleController* controller = carController.Get()) controller->WakeUp();
}

bool VehicleDamage::AcceptsLayer(int layer) const {
    return engine::LayerMask::Contains(damageFilter, layer);
}

void VehicleDamage::Initialize(engine::VehicleController& controller) {
    carController = &controller;
    // Room for the contacts of a crash (a contact manifold holds up to four), so that the
    // first crash of the car allocates only its record.
    contactPoints.reserve(8);
    infoScratch_.reserve(8);
    pointScratch_.reserve(8);
    // Has to come before the two reserves below, since it fills the wheels list that they are
    // sized from. With automaticInstallation off, the lists stay as the fields or the setters left
    // them.
    if (automaticInstallation) CollectParts(controller);
    // The wheel data is made at the first push of a wheel, in a hit's frame: its room now.
    originalWheelData.reserve(wheels.size());
    damagedWheelData.reserve(wheels.size());
}

void VehicleDamage::CollectParts(engine::VehicleController& controller) {
    engine::GameObject& car = controller.gameObject();
    std::array<Transform*, 4> models = controller.WheelModels();

    meshFilters.clear();
    // The mesh list feeds GetDamageValue, so its cached result is dropped along with the list.
    damageValueStale_ = true;
    for (MeshFilter* filter : car.GetComponentsInChildren<MeshFilter>(true)) {
        std::shared_ptr<engine::Mesh> mesh = filter->sharedMesh();
        if (!mesh) continue;
        // A mesh that cannot be read is reported and left out of meshFilters, so the deform and
        // repair steps do not touch it.
        if (!mesh->isReadable) {
            engine::Log::Error("Not deformable mesh detected. Mesh of the " + filter->gameObject().name() +
                               " isReadable is false; Read/Write must be enabled in import settings for this model!");
            continue;
        }
        bool onWheel = false;
        // Meshes below a wheel model are left out: wheels are pushed as a whole through their
        // position, not dented vertex by vertex. An empty slot among the four models is skipped.
        for (Transform* model : models)
            if (model && filter->transform().IsChildOf(*model)) onWheel = true;
        if (!onWheel) meshFilters.emplace_back(filter);
    }

    lights.clear();
    for (auto* l : car.GetComponentsInChildren<engine::VehicleLight>(false)) lights.emplace_back(l);
    detachableParts.clear();
    for (auto* p : car.GetComponentsInChildren<engine::DetachablePart>(false)) detachableParts.emplace_back(p);
    wheels.clear();
    for (auto* w : car.GetComponentsInChildren<engine::VehicleWheel>(false)) wheels.emplace_back(w);
}

// Lists the settings and the part lists. The running state (flags, deformation time, vertex and
// wheel data) is not among them; CheckMeshData and CheckWheelData build the data from the live
// objects.
void VehicleDamage::Fields(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "automaticInstallation", automaticInstallation);
    Field(v, "meshDeformation", meshDeformation);
    Field(v, "deformationMode", deformationMode);
    Field(v, "damageResolution", damageResolution);
    Field(v, "damageFilter", damageFilter);
    Field(v, "randomizeVertices", randomizeVertices);
    Field(v, "damageRadius", damageRadius);
    Field(v, "damageMultiplier", damageMultiplier);
    Field(v, "maximumDamage", maximumDamage);
    Field(v, "minimumCollisionImpulse", minimumCollisionImpulse);
    Field(v, "minimumVertDistanceForDamagedMesh", minimumVertDistanceForDamagedMesh);
    Field(v, "recalculateNormals", recalculateNormals);
    Field(v, "recalculateBounds", recalculateBounds);
    Field(v, "wheelDamage", wheelDamage);
    Field(v, "wheelDamageRadius", wheelDamageRadius);
    Field(v, "wheelDamageMultiplier", wheelDamageMultiplier);
    Field(v, "wheelDetachment", wheelDetachment);
    Field(v, "lightDamage", lightDamage);
    Field(v, "lightDamageRadius", lightDamageRadius);
    Field(v, "lightDamageMultiplier", lightDamageMultiplier);
    Field(v, "partDamage", partDamage);
    Field(v, "meshFilters", meshFilters);
    Field(v, "detachableParts", detachableParts);
    Field(v, "lights", lights);
    Field(v, "wheels", wheels);
}

void VehicleDamage::Register() {
    // An object from this factory has no controller yet; the damage and step methods return early
    // until Initialize supplies one.
    engine::SetVehicleDamageFactory([]() -> std::unique_ptr<engine::IVehicleDamage> {
        return std::make_unique<VehicleDamage>();
    });
}

// Takes the present shape of the meshes as the undeformed one, which is the shape a repair returns
// to. Running it on a dented car would therefore make the dents permanent, and the target would
// start again from the visible shape.
void VehicleDamage::CheckMeshData() {
    damageValueStale_ = true;
    originalMeshData.assign(meshFilters.size(), {});
    damagedMeshData.assign(meshFilters.size(), {});
    // Whoever writes the deformed data after this is seen: the next step walks every vertex.
    motion_.assign(meshFilters.size(), {});
    for (std::size_t i = 0; i < meshFilters.size(); ++i) {
        MeshFilter* f = meshFilters[i].Get();
        engine::Mesh* m = f ? f->mesh() : nullptr;
        // A filter that is gone or has no mesh keeps an empty entry, so index i means the same
        // mesh in meshFilters, both data lists and motion_.
        if (!m) continue;
        // The undeformed array can be shared between cars because it is not written to; the
        // damaged one is this car's own copy, since hits write into it.
        originalMeshData[i].meshVerts = SharedMeshVerts::Of(m->vertices());
        damagedMeshData[i].meshVerts = m->vertices();
        motion_[i].bits.resize((m->vertices().size() + 63) / 64);  // made here, not in a hit's frame
    }
}

// Records the present pose of the wheels as both home and target. It must run before a wheel is
// pushed, because RepairStep brings the wheels back to the position stored here.
void VehicleDamage::CheckWheelData() {
    originalWheelData.assign(wheels.size(), {});
    damagedWheelData.assign(wheels.size(), {});
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        engine::VehicleWheel* w = wheels[i].Get();
        // An empty wheel slot keeps a default entry, so the indices of the three wheel lists still
        // match.
        if (!w) continue;
        originalWheelPos pose{w->transform().localPosition(), w->transform().localRotation()};
        originalWheelData[i] = pose;
        damagedWheelData[i] = pose;
    }
}

std::vector<originalMeshVerts> VehicleDamage::GetCurrentMeshVerts() {
    // One entry per filter in the order of meshFilters; a filter without a mesh leaves its entry
    // as constructed.
    std::vector<originalMeshVerts> out(meshFilters.size());
    for (std::size_t i = 0; i < meshFilters.size(); ++i)
        if (MeshFilter* f = meshFilters[i].Get())
            if (engine::Mesh* m = f->mesh()) out[i].meshVerts = m->vertices();
    return out;
}

std::vector<originalWheelPos> VehicleDamage::GetWheelMeshPos() const {
    // Reads the poses the wheels have now, which can lag behind damagedWheelData while a
    // deformation is still running.
    std::vector<originalWheelPos> out(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (engine::VehicleWheel* w = wheels[i].Get())
            out[i] = {w->transform().localPosition(), w->transform().localRotation()};
    return out;
}

// Replaces the list of deformable meshes. The vertex data is not rebuilt here; clearing motion_
// drops the knowledge about the old meshes, so the next deform step starts with all vertices.
void VehicleDamage::GetMeshes(const std::vector<MeshFilter*>& filters) {
    meshFilters.assign(filters.begin(), filters.end());
    damageValueStale_ = true;
    motion_.clear();
}
void VehicleDamage::GetLights(const std::vector<engine::VehicleLight*>& list) { lights.assign(list.begin(), list.end()); }
void VehicleDamage::GetParts(const std::vector<engine::DetachablePart*>& list) {
    detachableParts.assign(list.begin(), list.end());
}
void VehicleDamage::GetWheels(const std::vector<engine::VehicleWheel*>& list) { wheels.assign(list.begin(), list.end()); }

// ---------------------------------------------------------------------------------------
// Crashes and recorded events

void VehicleDamage::ProcessCollision(const engine::Collision& collision) {
    // Wakes the controller before the filters below, so even a collision that is then ignored
    // wakes it.
    WakeController();
    engine::VehicleController* controller = carController.Get();
    if (!controller || !controller->useDamage) return;
    const engine::GameObject* other = collision.gameObject.Get();
    if (!other || !AcceptsLayer(other->layer())) return;

    // Scales the impulse to the range the damage code works in: 25000 becomes 2.5, and 150000
    // becomes 15 and is cut to 10. A value below minimumCollisionImpulse is set to 0 and ends the
    // method, so a light touch changes no flag.
    float imp = collision.impulse.Magnitude() / 10000.0f;
    if (imp < minimumCollisionImpulse) imp = 0.0f;
    if (imp > 10.0f) imp = 10.0f;
    // Written as a negation so that a NaN impulse, which passes both comparisons above, is dropped
    // here too.
    if (!(imp > 0.0f)) return;

    // A crash overrides a repair in progress. deformed false together with deformingNow true is
    // the state in which UpdateDamage does its work; repaired false lets a later request through
    // RepairStep's guard.
    repairNow = false;
    repaired = false;
    deformingNow = true;
    deformed = false;

    // Uses one contact in every step. A damageResolution of 0 gives 6 (contacts 0, 6, 12), 60
    // gives 3.5 cut to 3, and 120 or more gives 1. The clamp keeps step at 1 or above, which the
    // modulo below needs.
    const int step = static_cast<int>(6.0f - 5.0f * Mathf::Clamp01(static_cast<float>(damageResolution) / 20.0f / 6.0f));
    const PointMap car(controller->transform());
    contactPoints.clear();
    infoScratch_.clear();
    // The smaller of the reported count and the stored contacts, so the loop cannot index past the
    // array.
    const int n = std::min(collision.contactCount, static_cast<int>(collision.contacts.size()));
    for (int i = 0; i < n; ++i) {
        if (i % step != 0) continue;
        const engine::ContactPoint& c = collision.GetContact(i);
        contactPoints.push_back(c);
        // The point is stored relative to the car, because ToWorld applies the pose the car has
        // when the record is used. The normal is kept as the collision gave it.
        infoScratch_.push_back({car.toLocal.MultiplyPoint(c.point), c.normal});
    }

    // These overloads read the world points in contactPoints, so the list must be filled first.
    if (!meshFilters.empty() && meshDeformation) DamageMesh(imp);
    if (!wheels.empty() && wheelDamage) DamageWheel(imp);
    if (!detachableParts.empty() && partDamage) DamagePart(imp);
    if (!lights.empty() && lightDamage) DamageLight(imp);

    // A car without a channel (a parked or preview car struck hard) keeps its dents and
    // reports nothing.
    if (game::ContactSignal* signal = ContactSignal.Get()) {
        ContactDamageData data;
        // Copied rather than moved: the record is handed to the signal, while infoScratch_ keeps
        // its capacity for the next crash.
        data.contactPoints.assign(infoScratch_.begin(), infoScratch_.end());
        data.impulse = imp;
        signal->Raise(std::move(data));
    }
}

// Applies a recorded crash. The impulse is used as stored, without the threshold and the limit of
// ProcessCollision, and deformed and deformingNow are left as they are.
void VehicleDamage::DamageCar(const ContactDamageData& data) {
    WakeController();
    if (!meshFilters.empty() && meshDeformation) DamageMesh(data);
    if (!wheels.empty() && wheelDamage) DamageWheel(data);
    if (!detachableParts.empty() && partDamage) DamagePart(data);
}

// Needs a controller, which the callers check first. The returned pointer leads into pointScratch_
// and holds until the next call of ToWorld or CrashPoints, because both reuse that buffer.
const Vector3* VehicleDamage::ToWorld(const ContactDamageData& data) {
    const PointMap car(carController->transform());
    pointScratch_.resize(data.contactPoints.size());
    for (std::size_t i = 0; i < data.contactPoints.size(); ++i)
        pointScratch_[i] = car.toWorld.MultiplyPoint(data.contactPoints[i].point);
    return pointScratch_.data();
}

// Gives the live contacts the same form as a converted record, so both kinds of crash share the
// ...At methods. It writes to the same buffer as ToWorld.
const Vector3* VehicleDamage::CrashPoints() {
    pointScratch_.resize(contactPoints.size());
    for (std::size_t i = 0; i < contactPoints.size(); ++i) pointScratch_[i] = contactPoints[i].point;
    return pointScratch_.data();
}

void VehicleDamage::DamageMesh(const ContactDamageData& data) {
    WakeController();
    if (!carController.Get()) return;
    // Comes before the test for contacts, so the undeformed shape is captured even when the record
    // turns out to be empty.
    if (MeshDataMissing()) CheckMeshData();
    if (data.contactPoints.empty()) return;
    DamageMeshAt(ToWorld(data), data.contactPoints.size(), data.impulse);
}

void VehicleDamage::DamageMesh(float impulse) {
    WakeController();
    if (!carController.Get()) return;
    if (MeshDataMissing()) CheckMeshData();
    if (contactPoints.empty()) return;
    DamageMeshAt(CrashPoints(), contactPoints.size(), impulse);
}

// Pushes the target vertices near each contact toward the car's position and leaves the visible
// mesh alone; UpdateDamage closes the gap later. The push fades in a straight line with distance:
// with impulse 2, damageRadius 0.5 and damageMultiplier 1, a vertex 0.25 away gets (2 - 2 x 0.5) x
// 0.1 = 0.1.
void VehicleDamage::DamageMeshAt(const Vector3* worldPoints, std::size_t count, float imp) {
    const Transform& carT = carController->transform();
    const PointMap car(carT);
    const Vector3 carPos = carT.position();
    const float radius = damageRadius;
    const float r = randomizeVertices;
    const float multiplier = damageMultiplier / 10.0f;
    const float maxDamage = maximumDamage;
    const std::size_t meshes = std::min(meshFilters.size(), damagedMeshData.size());
    // Computed in double and widened slightly, so rounding can let a few extra vertices through to
    // the exact test but does not lose one that lies on the radius.
    const double reach2 = static_cast<double>(radius) * static_cast<double>(radius) * (1.0 + 1e-6);

    for (std::size_t c = 0; c < count; ++c) {
        const Vector3 wp = worldPoints[c];
        for (std::size_t i = 0; i < meshes; ++i) {
            MeshFilter* filter = meshFilters[i].Get();
            if (!filter || !IsActive(*filter) || !filter->mesh()) continue;
            const Transform& meshT = filter->transform();
            // Skips a mesh whose nearest visible vertex is out of reach, before its target is
            // touched or the cached damage value dropped. This distance is in world units; the one
            // in the loop below is in the mesh's own units.
            if (Vector3::Distance(NearestVertex(meshT, *filter, wp), wp) > radius) continue;

            damageValueStale_ = true;
            // Points from the car's position out to the contact. The push negates it, so the dent
            // goes inward.
            const Vector3 dir = (wp - carPos).Normalized();
            const Vector3 local = meshT.InverseTransformPoint(wp);
            std::vector<Vector3>& deformedVerts = damagedMeshData[i].meshVerts;
            const std::vector<Vector3>& undeformed = originalMeshData[i].meshVerts.get();
            Vector3* d = deformedVerts.data();
            const Vector3* u = undeformed.data();
            // Bounded by the shorter array, so u[k] exists for every vertex that is changed.
            const std::size_t n = std::min(deformedVerts.size(), undeformed.size());
            for (std::size_t k = 0; k < n; ++k) {
                // Most vertices are far: a squared distance past radius^2 (1 + 1e-6) has a
                // square root past the radius, so the root is taken only near the dent.
                const float squared = (local - d[k]).SqrMagnitude();
                if (static_cast<double>(squared) > reach2) continue;
                const float dist = std::sqrt(squared);  // Vector3::Distance(local, d[k])
                if (dist > radius) continue;
                // A zero radius reaches only a vertex at the contact itself: full push
                // there instead of 0/0.
                const float t = radius > 0.0f ? Mathf::Clamp01(dist / radius) : 0.0f;
                // The draws come before the test of r, so a vertex in reach takes three numbers
                // from the generator even when randomizeVertices is 0.
                const float r1 = engine::Random::Range(-r, r);
                const float r2 = engine::Random::Range(-r, r);
                const float r3 = engine::Random::Range(-r, r);
                const float f = imp - imp * t;
                Vector3 push = -(dir * f) * multiplier;
                // Turns the push by random angles between -r and r. The direction varies from
                // vertex to vertex, while the length of the push stays the same.
                if (r > 0.0f) push = Quaternion::Euler(r1, r2, r3) * push;
                // Going out through the car's matrix and back cancels its translation, so the
                // result is the old vertex plus the push expressed in the car's axes.
                d[k] = car.toLocal.MultiplyPoint(car.toWorld.MultiplyPoint(d[k]) + push);
                // Keeps the vertex within maximumDamage of its undeformed place, however many hits
                // add up. With a limit of 0.5, an offset of (0.6, 0.8, 0) has length 1 and is cut
                // to (0.3, 0.4, 0). A limit of 0 or less turns the cap off.
                if (maxDamage > 0.0f && Vector3::Distance(d[k], u[k]) > maxDamage)
                    d[k] = u[k] + (d[k] - u[k]).Normalized() * maxDamage;
                // Without this mark a deform step that already knows the mesh would leave the
                // vertex out, and the dent would not show.
                MarkMoving(i, k);
            }
        }
    }
}

Vector3 VehicleDamage::NearestVertex(const Transform& transform, MeshFilter& filter, Vector3 point) {
    const Matrix4x4 toWorld = transform.localToWorldMatrix();
    // The point is brought into the mesh's space once and compared there, so only the winning
    // vertex has to be transformed back.
    const Vector3 local = toWorld.InverseAffine().MultiplyPoint(point);
    engine::Mesh* mesh = filter.mesh();
    // A mesh without vertices answers with its own origin in world space.
    if (!mesh || mesh->vertices().empty()) return toWorld.MultiplyPoint(Vector3::zero());
    const Vector3* v = mesh->vertices().data();
    const std::size_t n = mesh->vertices().size();
    std::size_t best = 0;
    float bestSqr = (v[0] - local).SqrMagnitude();
    for (std::size_t j = 1; j < n; ++j) {
        const float s = (v[j] - local).SqrMagnitude();
        // Squared distances sort like the distances themselves, so no root is needed. The strict
        // comparison keeps the first of equally near vertices.
        if (s < bestSqr) {
            bestSqr = s;
            best = j;
        }
    }
    return toWorld.MultiplyPoint(v[best]);
}

void VehicleDamage::DamageWheel(const ContactDamageData& data) {
    WakeController();
    if (!carController.Get()) return;
    // The home positions must exist before the push: they are what the detachment test measures
    // from and what a repair returns to.
    if (WheelDataMissing()) CheckWheelData();
    DamageWheelAt(ToWorld(data), data.contactPoints.size(), data.impulse);
}

void VehicleDamage::DamageWheel(float impulse) {
    WakeController();
    if (!carController.Get()) return;
    if (WheelDataMissing()) CheckWheelData();
    DamageWheelAt(CrashPoints(), contactPoints.size(), impulse);
}

// Moves the wheels' target positions toward the car's position; the transforms follow in
// UpdateDamage. With impulse 5, wheelDamageMultiplier 1 and a contact at half of
// wheelDamageRadius, the push is 2.5 x 0.02 = 0.05.
void VehicleDamage::DamageWheelAt(const Vector3* worldPoints, std::size_t count, float imp) {
    if (count == 0) return;
    const Transform& carT = carController->transform();
    const PointMap car(carT);
    const Vector3 carPos = carT.position();
    const float multiplier = wheelDamageMultiplier / 50.0f;
    const std::size_t n = std::min({wheels.size(), damagedWheelData.size(), originalWheelData.size()});
    for (std::size_t i = 0; i < n; ++i) {
        engine::VehicleWheel* w = wheels[i].Get();
        if (!w || !IsActive(*w)) continue;
        // Starts from the target, not the current transform, so a second hit adds to a push that
        // is not visible yet.
        Vector3 pos = damagedWheelData[i].wheelPosition;
        for (std::size_t c = 0; c < count; ++c) {
            const Vector3 wp = worldPoints[c];
            const Vector3 dir = (wp - carPos).Normalized();
            const float d = Vector3::Distance(wp, w->ClosestPointOnBounds(wp));
            // The strict test also covers a radius of 0: no distance is below it, so the division
            // that follows does not see a zero.
            if (!(d < wheelDamageRadius)) continue;
            const float t = Mathf::Clamp01(d / wheelDamageRadius);
            const Vector3 push = dir * (imp - imp * t) * multiplier;
            pos = car.toLocal.MultiplyPoint(car.toWorld.MultiplyPoint(pos) - push);
            // A wheel comes off once it is more than half of maximumDamage from home: more than
            // 0.25 for a limit of 0.5. The second IsActive matters because DetachWheel switches
            // the wheel off, and a later contact in this loop must not detach it again.
            if (maximumDamage > 0.0f &&
                Vector3::Distance(pos, originalWheelData[i].wheelPosition) > maximumDamage * 0.5f &&
                wheelDetachment && IsActive(*w))
                DetachWheel(*w);
            damagedWheelData[i].wheelPosition = pos;
        }
    }
}

void VehicleDamage::DamagePart(const ContactDamageData& data) {
    WakeController();
    if (!carController.Get() || detachableParts.empty() || data.contactPoints.empty()) return;
    DamagePartAt(ToWorld(data), data.contactPoints.size(), data.impulse);
}

void VehicleDamage::DamagePart(float impulse) {
    WakeController();
    if (!carController.Get() || detachableParts.empty() || contactPoints.empty()) return;
    DamagePartAt(CrashPoints(), contactPoints.size(), impulse);
}

// Parts are damaged directly, with no target to approach. The contacts count separately, so a part
// near three of them is damaged three times in one crash.
void VehicleDamage::DamagePartAt(const Vector3* worldPoints, std::size_t count, float imp) {
    for (std::size_t c = 0; c < count; ++c) {
        const Vector3 wp = worldPoints[c];
        for (auto& ref : detachableParts) {
            engine::DetachablePart* p = ref.Get();
            if (!p || !IsActive(*p)) continue;
            if (engine::Collider* collider = p->collider()) {
                const float d = Vector3::Distance(wp, collider->ClosestPointOnBounds(wp));
                // Measured to the collider's bounds, with the impulse fading to 0 at damageRadius.
                // A radius of 0 still admits a contact on or inside the bounds, at full strength.
                if (d <= damageRadius) {
                    const float t = damageRadius > 0.0f ? Mathf::Clamp01(d / damageRadius) : 0.0f;
                    p->Damage(imp - imp * t);
                }
            } else if (Vector3::Distance(wp, p->transform().position()) < 1.0f) {
                // A part without a collider has no bounds to measure, so it takes the full impulse
                // when its position is less than 1 unit from the contact.
                p->Damage(imp);
            }
        }
    }
}

void VehicleDamage::DamageLight(float impulse) {
    WakeController();
    if (!carController.Get() || lights.empty() || contactPoints.empty()) return;
    for (const engine::ContactPoint& c : contactPoints) {
        for (auto& ref : lights) {
            engine::VehicleLight* l = ref.Get();
            if (!l || !IsActive(*l)) continue;
            // No fading here: a light takes the whole impulse from a contact within its radius,
            // once per contact.
            if (Vector3::Distance(c.point, l->transform().position()) < lightDamageRadius) l->Damage(impulse);
        }
    }
}

// Switches the wheel off and leaves a copy of its model in the scene as a body of its own. The
// wheel object is kept, so RepairStep can switch it on again.
void VehicleDamage::DetachWheel(engine::VehicleWheel& wheel) {
    engine::VehicleController* controller = carController.Get();
    if (!controller || !IsActive(wheel)) return;
    wheel.gameObject().SetActive(false);

    Transform* model = wheel.model.Get();
    if (model) {
        engine::GameObject& copy = engine::Instantiate(model->gameObject(), model->position(), model->rotation());
        copy.SetActive(true);
        copy.AddComponent<engine::Rigidbody>();
        const Vector3 center = BoundsCenter(copy);
        std::shared_ptr<engine::Mesh> biggest = BiggestMesh(copy);
        engine::GameObject& child = engine::GameObject::Create("Mesh Collider", &copy.transform());
        // The collider sits on a child placed at the middle of the copy's meshes, since the copy's
        // own origin need not be there.
        child.transform().SetPosition(center);
        auto& collider = child.AddComponent<engine::MeshCollider>();
        collider.convex = true;
        collider.SetSharedMesh(std::move(biggest));
    }
    // Set even for a wheel without a model to copy. RepairStep clears it again.
    controller->stabilityAidBroken = true;
}

// ---------------------------------------------------------------------------------------
// Deform and repair steps

void VehicleDamage::UpdateDamage() {
    engine::VehicleController* controller = carController.Get();
    if (!controller) return;
    // Done before the test for work, so the first call with a controller captures the shape even
    // when there is nothing to deform.
    if (MeshDataMissing()) CheckMeshData();
    if (deformed || !deformingNow) return;

    // Assumes this step is the last one; the end of the method takes it back when Accurate mode
    // needs more time.
    deformed = true;
    const float dt = engine::Time::deltaTime();
    deformationTime += dt;
    // Accurate mode covers part of the remaining way per step: at dt 0.02 the gain is 0.1, so
    // about 0.9^50, or half a percent, is left after fifty steps. The other case lands on the
    // target in one step.
    const float g = deformationMode == DeformationMode::Accurate ? dt * 5.0f : 1.0f;

    const std::size_t meshes = std::min(meshFilters.size(), damagedMeshData.size());
    for (std::size_t i = 0; i < meshes; ++i) {
        MeshFilter* filter = meshFilters[i].Get();
        engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) continue;
        const std::vector<Vector3>& target = damagedMeshData[i].meshVerts;
        Motion& m = MotionOf(i, *mesh);
        const std::size_t n = std::min(mesh->vertices().size(), target.size());
        if (!m.known) {  // every vertex may be on its way
            m.bits.assign((n + 63) / 64, ~std::uint64_t{0});
            // Clears the bits past the last vertex: for n = 70 the second word keeps its lowest 6
            // bits. When n is a multiple of 64, zero included, there is nothing to trim and back()
            // is not called.
            if (n % 64) m.bits.back() = (std::uint64_t{1} << (n % 64)) - 1;
            m.any = n > 0;
        }
        if (m.any) {
            // Only the vertices still on their way; a mesh with none is left alone, so the
            // renderer has nothing to upload again.
            const std::span<Vector3> visible = mesh->BeginVertexEdit(recalculateNormals, recalculateBounds);
            m.any = StepMoving(*mesh, visible.data(), target.data(), n, m.bits, g);
            mesh->EndVertexEdit();
        }
        // Must follow EndVertexEdit, so the version remembered includes this step's own edit.
        // Otherwise MotionOf would take that edit for a foreign one and walk all vertices again.
        Remember(m, *mesh, target);
    }

    if (!wheels.empty() && WheelDataMissing()) CheckWheelData();
    const std::size_t n = std::min(wheels.size(), damagedWheelData.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::VehicleWheel* w = wheels[i].Get();
        if (!w) continue;
        Transform& t = w->transform();
        // A wheel that was not pushed stays where it is, and so do its children's poses.
        const Vector3 next = Approach(t.localPosition(), damagedWheelData[i].wheelPosition, g);
        if (!SameBits(next, t.localPosition())) t.SetLocalPosition(next);
    }

    // Accurate mode goes on until deformationTime has passed 1, whether or not the vertices have
    // arrived. After that, or after a single step in the other case, deformed stays true and the
    // clock is reset for the next crash.
    if (deformationMode == DeformationMode::Accurate && deformationTime <= 1.0f) {
        deformed = false;
    } else {
        deformingNow = false;
        deformationTime = 0.0f;
    }
}

void VehicleDamage::UpdateRepair() {
    const float dt = engine::Time::deltaTime();
    // Uses the same gain as UpdateDamage but has no time limit: RepairStep asks for another step
    // until everything is close enough to home.
    RepairStep(deformationMode == DeformationMode::Accurate ? dt * 5.0f : 1.0f);
}

void VehicleDamage::UpdateRepairAtOnce() {
    WakeController();
    // A gain of 1 finishes in a single step, but RepairStep still wants repairNow set beforehand.
    RepairStep(1.0f);
}

void VehicleDamage::RepairStep(float g) {
    engine::VehicleController* controller = carController.Get();
    if (!controller || repaired || !repairNow) return;
    if (MeshDataMissing()) CheckMeshData();
    // Taken back below by any vertex or wheel that is still too far from home.
    repaired = true;

    const float minDist = minimumVertDistanceForDamagedMesh;
    const std::size_t meshes = std::min(meshFilters.size(), originalMeshData.size());
    for (std::size_t i = 0; i < meshes; ++i) {
        MeshFilter* filter = meshFilters[i].Get();
        engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) continue;
        const std::vector<Vector3>& undeformed = originalMeshData[i].meshVerts.get();
        const std::span<Vector3> visible = mesh->EditVertices(recalculateNormals, recalculateBounds);
        // The repaired vertices become the deformed data too: a repair drops the target.
        std::vector<Vector3>& out = damagedMeshData[i].meshVerts;
        // Resized before MotionOf and Remember run, because both look at the address and size of
        // this array, and a resize can change them.
        out.resize(visible.size());
        const std::size_t n = std::min(visible.size(), undeformed.size());
        Vector3* v = visible.data();
        const Vector3* u = undeformed.data();
        Vector3* o = out.data();
        bool done = true;
        if (g == 1.0f) {
            for (std::size_t j = 0; j < n; ++j) v[j] = u[j];
            if (n > 0 && 0.0f >= minDist) done = false;  // every vertex is at distance 0
        } else {
            for (std::size_t j = 0; j < n; ++j) {
                v[j] = v[j] + (u[j] - v[j]) * g;
                // With gain 0.1 and a limit of 0.002, a vertex that starts 0.2 away needs 44
                // steps, since 0.2 x 0.9^44 is the first value below the limit.
                if (Vector3::Distance(u[j], v[j]) >= minDist) done = false;
            }
        }
        std::copy(v, v + visible.size(), o);
        if (!done) repaired = false;
        damageValueStale_ = true;
        // The target is now the visible mesh itself.
        Motion& m = MotionOf(i, *mesh);
        // Mesh and target are equal at this point, so just the vertices with a -0 coordinate are
        // flagged, and the next deform step has almost nothing to visit until a new hit marks
        // more.
        FillMoving(m.bits, v, o, visible.size(), m.any);
        Remember(m, *mesh, out);
    }

    if (!wheels.empty() && WheelDataMissing()) CheckWheelData();
    const std::size_t n = std::min({wheels.size(), damagedWheelData.size(), originalWheelData.size()});
    for (std::size_t i = 0; i < n; ++i) {
        engine::VehicleWheel* w = wheels[i].Get();
        if (!w) continue;
        Transform& t = w->transform();
        const Vector3 home = originalWheelData[i].wheelPosition;
        const Vector3 pos = Approach(t.localPosition(), home, g);
        // Wheels share the limit of the vertices. The negated form also keeps the repair open when
        // the distance is NaN.
        if (!(Vector3::Distance(pos, home) < minDist)) repaired = false;
        // The target follows the wheel, so a later deform step does not push it back out to the
        // old dent.
        damagedWheelData[i].wheelPosition = pos;
        t.SetLocalPosition(pos);
        t.SetLocalRotation(Quaternion::identity());
        // Brings back a wheel that DetachWheel switched off.
        if (!w->gameObject().activeSelf()) w->gameObject().SetActive(true);
        controller->stabilityAidBroken = false;
        w->Inflate();
    }

    // Parts and lights are repaired in every step that gets this far, so a repair in Accurate mode
    // calls Repair on them repeatedly.
    for (auto& ref : detachableParts)
        if (engine::DetachablePart* p = ref.Get()) p->Repair();
    for (auto& ref : lights)
        if (engine::VehicleLight* l = ref.Get()) l->Repair();

    // The request stays open until a step finds everything near home, and that is when Settled can
    // become true again.
    if (repaired) repairNow = false;
}

// Returns the record of mesh i and marks it unknown if the mesh object, its version, or the
// target's address or size differs from what Remember stored. The reference is good until motion_
// is resized.
VehicleDamage::Motion& VehicleDamage::MotionOf(std::size_t i, const engine::Mesh& mesh) {
    if (motion_.size() <= i) motion_.resize(i + 1);
    Motion& m = motion_[i];
    const std::vector<Vector3>& target = damagedMeshData[i].meshVerts;
    if (m.mesh != &mesh || m.version != mesh.version() || m.target != target.data() || m.targetSize != target.size())
        m.known = false;
    return m;
}

// Stores what MotionOf compares. Address and size do not reveal a write into the target itself,
// which is why DamageMeshAt has to report its changes through MarkMoving.
void VehicleDamage::Remember(Motion& m, const engine::Mesh& mesh, const std::vector<Vector3>& target) {
    m.known = true;
    m.mesh = &mesh;
    m.version = mesh.version();
    m.target = target.data();
    m.targetSize = target.size();
}

void VehicleDamage::MarkMoving(std::size_t i, std::size_t k) {
    if (i >= motion_.size()) return;  // not known yet: the next step walks every vertex
    Motion& m = motion_[i];
    // The bits of an unknown mesh are filled anew by the next step, so a mark made now would be
    // lost anyway.
    if (!m.known) return;
    // The target can be longer than the mesh the bits were sized for, so room is made for vertex
    // k; StepMoving drops such bits again.
    if (m.bits.size() <= k / 64) m.bits.resize(k / 64 + 1, 0);
    m.bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    m.any = true;
}

// Collects what identifies the input of the damage value: objects, addresses and sizes. A change
// inside the arrays does not show here, so code that writes to them has to set damageValueStale_.
VehicleDamage::DamageValueInput VehicleDamage::DamageValueInputOf(std::size_t i) {
    MeshFilter* filter = meshFilters[i].Get();
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    const std::vector<Vector3>& u = originalMeshData[i].meshVerts.get();
    const std::vector<Vector3>& d = damagedMeshData[i].meshVerts;
    return {filter, mesh, mesh ? mesh->vertexCount() : 0, u.data(), u.size(), d.data(), d.size()};
}

float VehicleDamage::GetDamageValue() {
    if (MeshDataMissing()) CheckMeshData();
    const std::size_t meshes = std::min({meshFilters.size(), originalMeshData.size(), damagedMeshData.size()});
    bool same = !damageValueStale_ && damageValueInputs_.size() == meshes;
    // Stops at the first difference. The cached value is returned only when no mesh differs and
    // nothing was marked stale.
    for (std::size_t i = 0; same && i < meshes; ++i) same = DamageValueInputOf(i) == damageValueInputs_[i];
    if (same) return damageValue_;

    damageValueInputs_.resize(meshes);
    float s = 0.0f;
    for (std::size_t i = 0; i < meshes; ++i) {
        const DamageValueInput in = DamageValueInputOf(i);
        damageValueInputs_[i] = in;
        // A mesh without vertices would make the value NaN and the fail test never fire.
        if (!in.mesh || in.vertexCount == 0) continue;
        // Adds the mean distance of this mesh's vertices from their undeformed places. It uses the
        // target, so the value rises at the hit itself, before the visible mesh has moved.
        s += SumOfDistances(in.deformed, in.original, std::min(in.originalSize, in.deformedSize)) /
             static_cast<float>(in.vertexCount);
    }
    // Two meshes with mean distances 0.2 and 0.1 give s = 0.3 and a value of 4.5. The cap of 95 is
    // reached when s is about 6.33.
    damageValue_ = std::min(15.0f * s, 95.0f);
    damageValueStale_ = false;
    return damageValue_;
}

}  // namespace game

// The car's damage model, owned and driven by its vehicle controller. For every deformable
// mesh it keeps the undeformed vertices and a deformed (target) copy, for every wheel its
// undeformed and deformed local position. A damage event moves only the deformed data; the
// deform step (UpdateDamage) carries the visible meshes and wheels toward it frame by frame,
// the repair step (UpdateRepair) carries them back. The damage value (0 to 95) is read off
// the deformed data.
//
// Damage events come from physical crashes (ProcessCollision, reported on ContactSignal)
// and from recorded or obstacle events (DamageCar). Replaying a car's recorded events on an
// undamaged car dents it again at the same points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/crash/ContactDamageData.h"
#include "game/crash/ContactSignal.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/physics/Collision.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleDamageInterface.h"

namespace engine {
class Transform;
class VehicleController;
class VehicleWheel;
class VehicleLight;
class DetachablePart;
}  // namespace engine

namespace game {

// How fast the deform and repair steps close the gap to their target.
enum class DeformationMode {
    Accurate = 0,  // gradually, frame time x 5 of the gap per frame
    Fast = 1,      // in one step
};

// The vertex positions of one mesh in the mesh's own frame (undeformed or deformed).
struct originalMeshVerts {
    std::vector<engine::Vector3> meshVerts;
};

// An undeformed vertex array, read-only and shared by every car whose mesh had the same
// vertices when its data was made: the cars of one model keep one copy of their undented
// body. Read as a std::vector<Vector3> is read.
class SharedMeshVerts {
public:
    SharedMeshVerts() = default;
    // The live array equal, bit for bit, to `vertices`; a new one when no car holds one.
    static SharedMeshVerts Of(const std::vector<engine::Vector3>& vertices);

    const std::vector<engine::Vector3>& get() const { return verts_ ? *verts_ : None(); }
    operator const std::vector<engine::Vector3>&() const { return get(); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const engine::Vector3* data() const { return get().data(); }
    const engine::Vector3& operator[](std::size_t i) const { return get()[i]; }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }

private:
    static const std::vector<engine::Vector3>& None();
    std::shared_ptr<const std::vector<engine::Vector3>> verts_;
};

// The undeformed vertices of one mesh.
struct undeformedMeshVerts {
    SharedMeshVerts meshVerts;
};

// A wheel's local pose (undeformed or deformed); the rotation is recorded, never read.
struct originalWheelPos {
    engine::Vector3 wheelPosition;
    engine::Quaternion wheelRotation;
};

class VehicleDamage final : public engine::IVehicleDamage {
public:
    VehicleDamage() = default;

    // --- driven by the controller (engine::IVehicleDamage) ----------------------------
    bool IsInitialized() const override;
    // Binds the controller and, with automaticInstallation, collects the car's deformable
    // meshes (entry 0, the first found, is the body), lights, parts and wheels. Resets
    // nothing: a second Initialize of the same car keeps its dents.
    void Initialize(engine::VehicleController& controller) override;
    bool AcceptsLayer(int layer) const override;
    // The crash handler: scales and gates the impulse, picks the contacts by
    // damageResolution, damages meshes, wheels, parts and lights, raises ContactSignal.
    void ProcessCollision(const engine::Collision& collision) override;
    // The repair step; does nothing unless a repair was requested on a damaged car.
    void UpdateRepair() override;
    // The deform step; does nothing unless a deformation is running.
    void UpdateDamage() override;
    void RequestRepair() override;
    bool Settled() const override;
    void Fields(engine::FieldVisitor& v) override;

    // --- damage events --------------------------------------------------------------
    // Applies one recorded event to the deformed data (meshes, wheels, parts; no lights).
    // Sets no state flag: the caller sets the four flags before each call.
    void DamageCar(const ContactDamageData& data);
    void DamageMesh(const ContactDamageData& data);
    void DamageWheel(const ContactDamageData& data);
    void DamagePart(const ContactDamageData& data);
    // The crash forms: on the world points of contactPoints.
    void DamageMesh(float impulse);
    void DamageWheel(float impulse);
    void DamagePart(float impulse);
    void DamageLight(float impulse);

    // The visible vertex of `filter` nearest to the world point, as a world point (strict
    // less-than: the first of equal ones wins); the transform's origin for an empty mesh.
    static engine::Vector3 NearestVertex(const engine::Transform& transform, engine::MeshFilter& filter,
                                         engine::Vector3 point);
    // Takes a wheel off: deactivates it and drops a loose copy of its model with a rigid
    // body and a convex collider child named "Mesh Collider".
    void DetachWheel(engine::VehicleWheel& wheel);

    // One repair step that completes the repair in this call whatever deformationMode is
    // (the checkpoint restore): as UpdateRepair with a gain of 1.
    void UpdateRepairAtOnce();

    // 0 for an undamaged car, at most 95; read off the deformed data, so a new dent counts
    // before the visible mesh has followed. The car in play reads it every frame, so it is
    // computed again only after a dent, a repair step or CheckMeshData changed what it reads,
    // or when a vertex array was swapped in or resized, or a mesh or filter it reads was
    // replaced or destroyed. Values written into the vertex arrays from outside the component
    // go unseen until one of those (call CheckMeshData before such writes).
    float GetDamageValue();

    // Create the undeformed and deformed copies from the current meshes and wheels.
    void CheckMeshData();
    void CheckWheelData();
    // Snapshots of the visible vertices and wheel positions.
    std::vector<originalMeshVerts> GetCurrentMeshVerts();
    std::vector<originalWheelPos> GetWheelMeshPos() const;
    // Replace the collected lists.
    void GetMeshes(const std::vector<engine::MeshFilter*>& filters);
    void GetLights(const std::vector<engine::VehicleLight*>& list);
    void GetParts(const std::vector<engine::DetachablePart*>& list);
    void GetWheels(const std::vector<engine::VehicleWheel*>& list);

    // --- fields, in declaration order, with the constructor's defaults ----------------
    engine::Ref<engine::VehicleController> carController;
    bool automaticInstallation = true;
    bool meshDeformation = true;
    DeformationMode deformationMode = DeformationMode::Accurate;
    int damageResolution = 100;  // editor range 1 to 100
    std::int32_t damageFilter = -1;  // layer mask: every layer
    float randomizeVertices = 1.0f;  // degrees
    float damageRadius = 0.5f;
    float damageMultiplier = 1.0f;
    float maximumDamage = 0.5f;  // 0 or less: no limit and no wheel detachment
    float minimumCollisionImpulse = 0.5f;
    float minimumVertDistanceForDamagedMesh = 0.002f;
    std::vector<undeformedMeshVerts> originalMeshData;
    std::vector<originalMeshVerts> damagedMeshData;
    std::vector<originalWheelPos> originalWheelData;
    std::vector<originalWheelPos> damagedWheelData;
    bool repairNow = false;
    bool repaired = true;
    bool deformingNow = false;
    bool deformed = true;
    float deformationTime = 0.0f;
    bool recalculateNormals = true;
    bool recalculateBounds = true;
    bool wheelDamage = true;
    float wheelDamageRadius = 1.0f;
    float wheelDamageMultiplier = 1.0f;
    bool wheelDetachment = true;
    bool lightDamage = true;
    float lightDamageRadius = 0.5f;
    float lightDamageMultiplier = 1.0f;
    bool partDamage = true;
    std::vector<engine::Ref<engine::MeshFilter>> meshFilters;
    std::vector<engine::Ref<engine::DetachablePart>> detachableParts;
    std::vector<engine::Ref<engine::VehicleLight>> lights;
    std::vector<engine::Ref<engine::VehicleWheel>> wheels;
    // The chosen contacts of the latest crash (world point, world normal).
    std::vector<engine::ContactPoint> contactPoints;
    engine::Ref<game::ContactSignal> ContactSignal;

    // Registers this class as the engine's damage component factory.
    static void Register();

private:
    // The meshes, lights, parts and wheels of automatic installation.
    void CollectParts(engine::VehicleController& controller);
    // A parked car's controller may have left the frame loop: it runs this component's steps.
    void WakeController();
    void RepairStep(float gain);
    void DamageMeshAt(const engine::Vector3* worldPoints, std::size_t count, float imp);
    void DamageWheelAt(const engine::Vector3* worldPoints, std::size_t count, float imp);
    void DamagePartAt(const engine::Vector3* worldPoints, std::size_t count, float imp);
    const engine::Vector3* ToWorld(const ContactDamageData& data);
    const engine::Vector3* CrashPoints();
    bool MeshDataMissing() const { return originalMeshData.empty(); }
    bool WheelDataMissing() const { return originalWheelData.empty(); }

    // What the damage value was computed from, mesh by mesh: while none of it was replaced
    // and no dent or repair step marked the value stale, the value stands.
    struct DamageValueInput {
        const engine::MeshFilter* filter;
        const engine::Mesh* mesh;
        int vertexCount;
        const engine::Vector3* original;
        std::size_t originalSize;
        const engine::Vector3* deformed;
        std::size_t deformedSize;
        bool operator==(const DamageValueInput&) const = default;
    };
    DamageValueInput DamageValueInputOf(std::size_t mesh);
    std::vector<DamageValueInput> damageValueInputs_;
    float damageValue_ = 0.0f;
    bool damageValueStale_ = true;

    // Which visible vertices of each mesh may still move in a deform step (one bit each): the
    // vertices a dent moved the target of, until they come to rest on it. The deform step
    // walks only those, with the arithmetic of a step over the whole mesh, and tells the mesh
    // which ones moved. Until the vertex and target arrays are known to be the ones the bits
    // describe (`known`), a step walks every vertex and makes the bits from what it finds.
    struct Motion {
        std::vector<std::uint64_t> bits;
        bool any = false;
        bool known = false;
        const engine::Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        const engine::Vector3* target = nullptr;
        std::size_t targetSize = 0;
    };
    // The motion of mesh i, forgotten when its mesh or target array is another than the one
    // it describes, or the mesh was written since the last step.
    Motion& MotionOf(std::size_t i, const engine::Mesh& mesh);
    void Remember(Motion& m, const engine::Mesh& mesh, const std::vector<engine::Vector3>& target);
    void MarkMoving(std::size_t mesh, std::size_t vertex);
    std::vector<Motion> motion_;

    // Reused by every step so that a step allocates nothing once warmed up.
    std::vector<engine::Vector3> pointScratch_;
    std::vector<ContactInfo> infoScratch_;
};

}  // namespace game

/*
 * Init scans the mesh once for a vertex index, and Update reads that vertex's current position on
 * each call, so dents move the effect without another search. Until Init has found a vertex,
 * Update does nothing.
 */
#include "game/crash/CarDamageParticle.h"

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"

namespace game {

void CarDamageParticle::Fields(engine::FieldVisitor& v) { engine::Field(v, "particle", particle); }

void CarDamageParticle::Init(engine::Transform& pivotTransform, engine::MeshFilter& bodyMesh) {
    bodyFilter = &bodyMesh;
    engineVertexIndex = -1;
    engine::Mesh* mesh = bodyMesh.mesh();
    if (!mesh) return;
    // Converting the pivot to mesh space once lets the scan compare raw vertices.
    const engine::Vector3 local = bodyMesh.transform().InverseTransformPoint(pivotTransform.position());
    const std::vector<engine::Vector3>& verts = mesh->vertices();
    float best = 0.0f;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const float s = (verts[i] - local).SqrMagnitude();
        // The -1 test accepts vertex 0 at whatever distance; best starts at 0, and no square is
        // below that.
        if (engineVertexIndex == -1 || s < best) {
            best = s;
            engineVertexIndex = static_cast<int>(i);
        }
    }
}

// Sets the spare aside under this object's transform, for the Take in Update.
void CarDamageParticle::OnCopied(const engine::Component&) {
    if (engine::ParticleSystem* effect = particle.Get()) spareParticle_.Prepare(effect->gameObject(), transform());
}

void CarDamageParticle::Update() {
    if (engineVertexIndex == -1) return;
    engine::MeshFilter* body = bodyFilter.Get();
    engine::Mesh* mesh = body ? body->mesh() : nullptr;
    // A body that went away, or lost vertices, leaves nothing to follow.
    if (!mesh || static_cast<std::size_t>(engineVertexIndex) >= mesh->vertices().size()) return;
    const engine::Vector3 p =
        body->transform().TransformPoint(mesh->vertices()[static_cast<std::size_t>(engineVertexIndex)]);
    if (!particleInstance) {
        engine::ParticleSystem* effect = particle.Get();
        if (!effect) return;
        particleInstance = &spareParticle_.Take(*effect, p, transform().rotation(), transform());
    }
    // Rewrites position only; rotation was given at Take.
    particleInstance->transform().SetPosition(p);
}

}  // namespace game

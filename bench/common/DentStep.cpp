/*
 * Builds a sedan whose deformable panels are remade at a chosen density, dents it, and times the
 * damage model's steps against copies of the vertex arrays involved. Building the car leaves its
 * hits pending; the measure then runs that first deformation to its end untimed. Each later step
 * advances the pending deformation under the clock and runs the copy once the clock is read, and a
 * step that finds none pending first repairs the car and hits it again. The engine's state is
 * global and a car resets it both when built and when destroyed, so two cars cannot be in use at
 * once.
 */
#include "common/DentStep.h"

#include <cmath>
#include <stdexcept>

#include "common/AllocationCounter.h"
#include "common/EditorData.h"
#include "content/CarMeshes.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/VehicleDamage.h"
#include "platform/assets/Resources.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/random/Random.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace bench {

namespace {

using engine::Vector3;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

BenchCar::BenchCar(int vertices, int hits) {
    engine::Engine::Reset();
    LoadEditorDataOnce();
    engine::World::SetActiveScene(engine::World::CreateScene("Bench", -1));
    // A fixed seed, so that whatever draws on the global generator starts from the same state for
    // each car built.
    engine::Random::InitState(7);
    game::Car* model = engine::Resources::Load<game::Car>("Sedan");
    if (!model || !model->carTemplate.Get()) throw std::runtime_error("the editor data has no car \"Sedan\"");
    engine::GameObject& car = engine::Instantiate(*model->carTemplate);
    control = car.GetComponent<game::CarControl>();
    control->Init(*model, false);
    damage = static_cast<game::VehicleDamage*>(control->carController->damage());

    // Solves 6 * (n + 1)^2 = vertices for n. For 2000: sqrt(333.3) is 18.26, rounded to 18, so n =
    // 17 and the formula gives 6 * 18^2 = 1944. The floor of 1 covers small requests, where the
    // rounded root less one would be 0.
    const int n = std::max(1, static_cast<int>(std::lround(std::sqrt(vertices / 6.0))) - 1);
    for (std::size_t i = 0; i < damage->meshFilters.size(); ++i) {
        engine::MeshFilter& filter = *damage->meshFilters[i];
        const std::vector<float>& p = filter.parameters;
        // The indices used below mean something only for this generator, and the highest of them
        // is 10, hence at least 11 parameters.
        if (filter.generator != "carPanel" || p.size() < 11)
            throw std::runtime_error("a deformable part of the sedan is no longer a carPanel");
        // p[3] is the one parameter left out: n stands in its place, and the rest pass through
        // unchanged.
        filter.SetSharedMesh(content::CarPanel(p[0], p[1], p[2], n, p[4], {p[5], p[7], p[9]}, {p[6], p[8], p[10]}));
        panels.push_back(filter.mesh());
        // A copy taken before the hits, so it keeps the undented shape, and the sizes that the
        // copy baseline is built from.
        undented.push_back(filter.mesh()->vertices());
        vertexCount += undented.back().size();
    }
    if (panels.empty()) throw std::runtime_error("the sedan has no deformable panel");
    // The damage model keeps its own copies of the meshes it dents: made again for the new
    // panels, as at a car's first frame.
    damage->CheckMeshData();

    Hit(hits);
    // This code plays no frames, so one frame of a 60th of a second is begun by hand and serves
    // the steps that follow.
    engine::Time::BeginFrame(1.0f / 60.0f);
}

void BenchCar::Hit(int hits) {
    // Hits as the obstacle elements make them: one point in the car's frame each.
    const float impulse = HardestObstacleHit();
    const Vector3 places[] = {{0.0f, 1.6f, 0.2f}, {-0.8f, 1.0f, 2.0f}, {0.9f, 1.0f, -0.8f}};
    for (int h = 0; h < hits; ++h) {
        game::ContactDamageData event;
        event.contactPoints.push_back({places[h % 3], Vector3::zero()});
        event.impulse = impulse;
        // These flags cancel a repair and mark a deformation as pending. DentStepMeasure watches
        // deformingNow to tell when the deformation has ended.
        damage->repairNow = false;
        damage->repaired = false;
        damage->deformingNow = true;
        damage->deformed = false;
        damage->DamageCar(event);
    }
}

BenchCar::~BenchCar() { engine::Engine::Reset(); }

// car_ is declared before copy_ and so is built first, which copy_ needs to take its shape from
// the car's panels.
DentStepMeasure::DentStepMeasure(int vertices, int hits, DentReads reads)
    : car_(vertices, hits), copy_(car_.undented), reads_(reads), hits_(hits) {
    figures_.vertices = car_.vertexCount;
    while (car_.damage->deformingNow) {
        car_.damage->UpdateDamage();
        Read();
    }
}

void DentStepMeasure::Read() {
    if (reads_ == DentReads::Nothing) return;
    for (const engine::Mesh* mesh : car_.panels) {
        benchmark::DoNotOptimize(mesh->normals().data());
        if (reads_ == DentReads::NormalsAndBounds) {
            const engine::Bounds& b = mesh->bounds();
            benchmark::DoNotOptimize(&b);
        }
    }
}

// Reading after the repair keeps that read's cost out of the next timed step.
void DentStepMeasure::Hit() {
    game::VehicleDamage& d = *car_.damage;
    d.repairNow = true;
    d.repaired = false;
    d.UpdateRepairAtOnce();
    Read();
    car_.Hit(hits_);
}

void DentStepMeasure::Step() {
    game::VehicleDamage& d = *car_.damage;
    if (!d.deformingNow) Hit();
    const auto allocsBefore = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    d.UpdateDamage();
    Read();
    benchmark::ClobberMemory();
    figures_.opSeconds += Seconds(std::chrono::steady_clock::now() - t0);
    figures_.allocations += AllocationCount() - allocsBefore;
    // Runs after the step's time and allocations are taken, so it adds to neither. Entry i of
    // panels and of damagedMeshData must be the same panel with its original vertex count, as the
    // destination arrays are not resized.
    figures_.copySeconds +=
        Seconds(copy_.Run([&](std::size_t i) -> const std::vector<Vector3>& { return car_.panels[i]->vertices(); },
                          [&](std::size_t i) -> const std::vector<Vector3>& { return d.damagedMeshData[i].meshVerts; }));
    ++figures_.steps;
}

}  // namespace bench

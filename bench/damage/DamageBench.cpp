// The damage model's per-frame work on the game's own car: the sedan of the editor data in
// assets/, set up as the game sets up a car (its damage settings applied, its body mesh from
// the template's generator and parameters, triangles included), dented by obstacle hits of
// the data's own strength. Only the body's subdivisions change, to reach 2k, 20k and 200k
// vertices.
//
// Each figure is reported beside a plain copy of the vertex arrays the operation reads,
// timed in the same iterations:
//   ratio_to_copy   time of the operation / time of copying those arrays (figures to reach:
//                   at most 2 for the deform step at 20k and 200k vertices and 3 at 2k, at
//                   most 1 for the damage value);
//   allocs_per_iter heap allocations per step (figure to reach: 0);
//   vertices        the body's real vertex count.
//
// BM_DeformStep runs the step as headless play runs it: the cars' settings (gradual mode,
// normals and bounds recalculated), and nobody reads the normals or the bounds afterwards.
// BM_DeformStepAndDraw adds what the desktop renderer reads in each frame the body changed:
// its normals. Nothing in play reads the body's bounds (it carries no mesh collider).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/AllocationCounter.h"
#include "content/Content.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/ObstacleData.h"
#include "game/crash/VehicleDamage.h"
#include "platform/assets/Resources.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/random/Random.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshGenerators.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;

void LoadEditorDataOnce() {
    static bool loaded = false;
    if (loaded) return;
    content::RegisterTypes();
    engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
    content::AfterAssetsLoaded();
    loaded = true;
}

// The hardest obstacle hit of the editor data: the strength of a real dent.
float HardestHit() {
    float hardest = 0.0f;
    for (const game::ObstacleData* data : engine::Resources::LoadAll<game::ObstacleData>())
        hardest = std::max(hardest, data->DamageAmount);
    if (!(hardest > 0.0f)) throw std::runtime_error("the editor data has no obstacle hit strength");
    return hardest;
}

// The sedan, its body remade with the subdivisions that give about `vertices` vertices
// (6 faces of (n + 1)^2 vertices each), then hit three times.
struct BenchCar {
    game::CarControl* control = nullptr;
    game::VehicleDamage* damage = nullptr;
    engine::Mesh* body = nullptr;
    std::vector<Vector3> undented;

    explicit BenchCar(int vertices) {
        engine::Engine::Reset();
        LoadEditorDataOnce();
        engine::World::SetActiveScene(engine::World::CreateScene("Bench", -1));
        engine::Random::InitState(7);
        game::Car* model = engine::Resources::Load<game::Car>("Sedan");
        if (!model || !model->carTemplate.Get()) throw std::runtime_error("the editor data has no car \"Sedan\"");
        engine::GameObject& car = engine::Instantiate(*model->carTemplate);
        control = car.GetComponent<game::CarControl>();
        control->Init(*model, false);
        damage = static_cast<game::VehicleDamage*>(control->carController->damage());

        engine::MeshFilter& filter = *damage->meshFilters.at(0);
        const std::vector<float>& p = filter.parameters;
        if (filter.generator != "carBody" || p.size() < 5)
            throw std::runtime_error("the sedan's body is no longer the carBody generator's");
        const int n = std::max(1, static_cast<int>(std::lround(std::sqrt(vertices / 6.0))) - 1);
        filter.SetSharedMesh(engine::MeshGenerators::CarBody(p[0], p[1], p[2], n, p[4]));
        body = filter.mesh();
        undented = body->vertices();

        // Hits as the obstacle elements make them: one point in the car's frame each.
        const float impulse = HardestHit();
        const Vector3 hits[] = {{0.0f, 1.6f, 0.2f}, {-0.8f, 1.0f, 2.0f}, {0.9f, 1.0f, -0.8f}};
        for (const Vector3& at : hits) {
            game::ContactDamageData event;
            event.contactPoints.push_back({at, Vector3::zero()});
            event.impulse = impulse;
            damage->repairNow = false;
            damage->repaired = false;
            damage->deformingNow = true;
            damage->deformed = false;
            damage->DamageCar(event);
        }
        engine::Time::BeginFrame(1.0f / 60.0f);
    }
    ~BenchCar() { engine::Engine::Reset(); }
    BenchCar(const BenchCar&) = delete;
    BenchCar& operator=(const BenchCar&) = delete;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double opSeconds, double copySeconds, std::uint64_t allocations,
            std::size_t vertices) {
    state.counters["ratio_to_copy"] = opSeconds / copySeconds;
    state.counters["copy_ns"] = benchmark::Counter(copySeconds * 1e9, benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = static_cast<double>(vertices);
}

// The plain copy the operations are measured against: the two vertex arrays each reads.
struct CopyBaseline {
    std::vector<Vector3> a, b;
    explicit CopyBaseline(std::size_t n) : a(n), b(n) {}
    Clock::duration Run(const std::vector<Vector3>& x, const std::vector<Vector3>& y) {
        const auto t0 = Clock::now();
        std::copy(x.begin(), x.end(), a.begin());
        std::copy(y.begin(), y.end(), b.begin());
        benchmark::ClobberMemory();
        return Clock::now() - t0;
    }
};

// What the desktop renderer reads of a mesh it uploads, besides the vertices.
void Draw(const engine::Mesh& mesh) { benchmark::DoNotOptimize(mesh.normals().data()); }

void DeformSteps(benchmark::State& state, bool draw) {
    BenchCar car(static_cast<int>(state.range(0)));
    game::VehicleDamage& d = *car.damage;
    CopyBaseline copy(car.undented.size());
    // The target alternates between the dented and the undented body, so the gap never
    // closes; one step outside the timing warms every buffer.
    std::vector<Vector3> otherTarget = car.undented;
    d.UpdateDamage();
    if (draw) Draw(*car.body);
    Clock::duration op{}, base{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::swap(d.damagedMeshData[0].meshVerts, otherTarget);
        d.deformed = false;
        d.deformingNow = true;
        d.deformationTime = 0.0f;
        const auto allocsBefore = bench::AllocationCount();
        const auto t0 = Clock::now();
        d.UpdateDamage();
        if (draw) Draw(*car.body);
        benchmark::ClobberMemory();
        op += Clock::now() - t0;
        allocations += bench::AllocationCount() - allocsBefore;
        base += copy.Run(car.body->vertices(), d.damagedMeshData[0].meshVerts);
    }
    Report(state, Seconds(op), Seconds(base), allocations, car.undented.size());
}

void BM_DeformStep(benchmark::State& state) { DeformSteps(state, false); }
void BM_DeformStepAndDraw(benchmark::State& state) { DeformSteps(state, true); }
BENCHMARK(BM_DeformStep)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_DeformStepAndDraw)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

// The damage value as the car in play reads it: every frame, most of them without a new dent.
void BM_DamageValue(benchmark::State& state) {
    BenchCar car(static_cast<int>(state.range(0)));
    game::VehicleDamage& d = *car.damage;
    CopyBaseline copy(car.undented.size());
    benchmark::DoNotOptimize(d.GetDamageValue());
    Clock::duration op{}, base{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const auto allocsBefore = bench::AllocationCount();
        const auto t0 = Clock::now();
        float value = d.GetDamageValue();
        benchmark::DoNotOptimize(value);
        op += Clock::now() - t0;
        allocations += bench::AllocationCount() - allocsBefore;
        base += copy.Run(d.originalMeshData[0].meshVerts, d.damagedMeshData[0].meshVerts);
    }
    Report(state, Seconds(op), Seconds(base), allocations, car.undented.size());
}
BENCHMARK(BM_DamageValue)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

}  // namespace

BENCHMARK_MAIN();

// The damage model's per-frame work on the game's own car: the sedan of the editor data in
// assets/, set up as the game sets up a car (its damage settings applied, its body panels from
// the template's generator and parameters, triangles included), dented by obstacle hits of
// the data's own strength. Only the panels' subdivisions change, so that the whole body has
// about 2k, 20k and 200k vertices.
//
// Each figure is reported beside a plain copy of the vertex arrays the operation reads,
// timed in the same iterations:
//   ratio_to_copy   time of the operation / time of copying those arrays (figures to reach:
//                   at most 2 for the deform step at 20k and 200k vertices and 3 at 2k, at
//                   most 1 for the damage value);
//   allocs_per_iter heap allocations per step (figure to reach: 0);
//   vertices        the body's real vertex count, every panel together.
//
// BM_DeformStep runs the step as headless play runs it: the cars' settings (gradual mode,
// normals and bounds recalculated), and nobody reads the normals or the bounds afterwards.
// BM_DeformStepAndDraw adds what the desktop renderer reads in each frame the body changed:
// the panels' normals. Nothing in play reads the panels' bounds (they carry no mesh collider).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/AllocationCounter.h"
#include "content/CarMeshes.h"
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

// The sedan, its body panels remade with the subdivisions that give the whole body about
// `vertices` vertices (the panels share out a body of 6 faces of (n + 1)^2 vertices each),
// then hit three times.
struct BenchCar {
    game::CarControl* control = nullptr;
    game::VehicleDamage* damage = nullptr;
    std::vector<engine::Mesh*> panels;
    std::vector<std::vector<Vector3>> undented;
    std::size_t vertexCount = 0;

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

        const int n = std::max(1, static_cast<int>(std::lround(std::sqrt(vertices / 6.0))) - 1);
        for (std::size_t i = 0; i < damage->meshFilters.size(); ++i) {
            engine::MeshFilter& filter = *damage->meshFilters[i];
            const std::vector<float>& p = filter.parameters;
            if (filter.generator != "carPanel" || p.size() < 11)
                throw std::runtime_error("a deformable part of the sedan is no longer a carPanel");
            filter.SetSharedMesh(content::CarPanel(p[0], p[1], p[2], n, p[4], {p[5], p[7], p[9]}, {p[6], p[8], p[10]}));
            panels.push_back(filter.mesh());
            undented.push_back(filter.mesh()->vertices());
            vertexCount += undented.back().size();
        }
        if (panels.empty()) throw std::runtime_error("the sedan has no deformable panel");
        // The damage model keeps its own copies of the meshes it dents: made again for the
        // new panels, as at a car's first frame.
        damage->CheckMeshData();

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

// The plain copy the operations are measured against: the two vertex arrays of each panel
// that each reads.
struct CopyBaseline {
    std::vector<std::vector<Vector3>> a, b;
    explicit CopyBaseline(const std::vector<std::vector<Vector3>>& shape) : a(shape), b(shape) {}
    template <class First, class Second>
    Clock::duration Run(First&& x, Second&& y) {
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::vector<Vector3>& from = x(i);
            const std::vector<Vector3>& other = y(i);
            std::copy(from.begin(), from.end(), a[i].begin());
            std::copy(other.begin(), other.end(), b[i].begin());
        }
        benchmark::ClobberMemory();
        return Clock::now() - t0;
    }
};

// What the desktop renderer reads of a mesh it uploads, besides the vertices.
void Draw(const std::vector<engine::Mesh*>& panels) {
    for (const engine::Mesh* mesh : panels) benchmark::DoNotOptimize(mesh->normals().data());
}

void DeformSteps(benchmark::State& state, bool draw) {
    BenchCar car(static_cast<int>(state.range(0)));
    game::VehicleDamage& d = *car.damage;
    CopyBaseline copy(car.undented);
    // The targets alternate between the dented and the undented body, so the gap never
    // closes; one step outside the timing warms every buffer.
    std::vector<std::vector<Vector3>> otherTargets = car.undented;
    d.UpdateDamage();
    if (draw) Draw(car.panels);
    Clock::duration op{}, base{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < car.panels.size(); ++i) std::swap(d.damagedMeshData[i].meshVerts, otherTargets[i]);
        d.deformed = false;
        d.deformingNow = true;
        d.deformationTime = 0.0f;
        const auto allocsBefore = bench::AllocationCount();
        const auto t0 = Clock::now();
        d.UpdateDamage();
        if (draw) Draw(car.panels);
        benchmark::ClobberMemory();
        op += Clock::now() - t0;
        allocations += bench::AllocationCount() - allocsBefore;
        base += copy.Run([&](std::size_t i) -> const std::vector<Vector3>& { return car.panels[i]->vertices(); },
                         [&](std::size_t i) -> const std::vector<Vector3>& { return d.damagedMeshData[i].meshVerts; });
    }
    Report(state, Seconds(op), Seconds(base), allocations, car.vertexCount);
}

void BM_DeformStep(benchmark::State& state) { DeformSteps(state, false); }
void BM_DeformStepAndDraw(benchmark::State& state) { DeformSteps(state, true); }
BENCHMARK(BM_DeformStep)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_DeformStepAndDraw)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

// The damage value as the car in play reads it: every frame, most of them without a new dent.
void BM_DamageValue(benchmark::State& state) {
    BenchCar car(static_cast<int>(state.range(0)));
    game::VehicleDamage& d = *car.damage;
    CopyBaseline copy(car.undented);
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
        base += copy.Run([&](std::size_t i) -> const std::vector<Vector3>& { return d.originalMeshData[i].meshVerts; },
                         [&](std::size_t i) -> const std::vector<Vector3>& { return d.damagedMeshData[i].meshVerts; });
    }
    Report(state, Seconds(op), Seconds(base), allocations, car.vertexCount);
}
BENCHMARK(BM_DamageValue)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

}  // namespace

BENCHMARK_MAIN();

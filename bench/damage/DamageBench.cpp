// The damage model's per-frame work: the deform step (one whole vertex array per mesh per
// frame while a deformation runs) and the damage value (walks every vertex at each call, and
// the car in play asks for it every frame). Each is reported beside a plain copy of the
// vertex arrays it reads, timed in the same iterations:
//   ratio_to_copy  time of the operation / time of copying those arrays (figures to reach:
//                  at most 2 for the deform step, at most 1 for the damage value);
//   allocs_per_iter heap allocations per step (figure to reach: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "common/AllocationCounter.h"
#include "game/crash/VehicleDamage.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/random/SeededRandom.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;

// A car whose body has `vertices` vertices scattered in a car-sized box, with every
// deformed vertex pushed a few centimetres (so the steps have real work).
struct BenchCar {
    engine::MeshFilter* body = nullptr;
    game::VehicleDamage damage;
    std::vector<Vector3> otherTarget;

    explicit BenchCar(int vertices) {
        engine::Engine::Reset();
        engine::World::SetActiveScene(engine::World::CreateScene("Bench", -1));
        engine::GameObject& root = engine::GameObject::Create("Car");
        auto& controller = root.AddComponent<engine::VehicleController>();
        engine::GameObject& bodyObject = engine::GameObject::Create("Body", &root.transform());
        body = &bodyObject.AddComponent<engine::MeshFilter>();
        engine::SeededRandom random(7);
        std::vector<Vector3> v(static_cast<std::size_t>(vertices));
        for (auto& p : v) p = {random.Range(-1.0f, 1.0f), random.Range(0.0f, 1.2f), random.Range(-2.2f, 2.2f)};
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices(v);
        body->SetSharedMesh(mesh);

        damage.Initialize(controller);
        damage.recalculateNormals = false;
        damage.recalculateBounds = false;
        damage.CheckMeshData();
        auto& deformed = damage.damagedMeshData[0].meshVerts;
        otherTarget = deformed;
        for (std::size_t i = 0; i < deformed.size(); ++i) {
            deformed[i] = deformed[i] + Vector3{0.01f, -0.02f, -0.04f};
            otherTarget[i] = otherTarget[i] + Vector3{-0.03f, 0.01f, 0.02f};
        }
        engine::Time::BeginFrame(1.0f / 60.0f);
    }
    ~BenchCar() { engine::Engine::Reset(); }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double opSeconds, double copySeconds, std::uint64_t allocations) {
    state.counters["ratio_to_copy"] = opSeconds / copySeconds;
    state.counters["copy_ns"] = benchmark::Counter(copySeconds * 1e9, benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The plain copy both operations are measured against: the two vertex arrays each reads.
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

void BM_DeformStep(benchmark::State& state) {
    BenchCar car(static_cast<int>(state.range(0)));
    car.damage.recalculateNormals = state.range(1) != 0;
    car.damage.recalculateBounds = state.range(1) != 0;
    game::VehicleDamage& d = car.damage;
    CopyBaseline copy(static_cast<std::size_t>(state.range(0)));
    d.deformed = false;  // one step outside the timing warms the scratch buffer
    d.deformingNow = true;
    d.UpdateDamage();
    Clock::duration op{}, base{};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // Keep a deformation running, with a target that alternates so the gap never closes.
        std::swap(d.damagedMeshData[0].meshVerts, car.otherTarget);
        d.deformed = false;
        d.deformingNow = true;
        d.deformationTime = 0.0f;
        const auto allocsBefore = bench::AllocationCount();
        const auto t0 = Clock::now();
        d.UpdateDamage();
        benchmark::ClobberMemory();
        op += Clock::now() - t0;
        allocations += bench::AllocationCount() - allocsBefore;
        base += copy.Run(car.body->mesh()->vertices(), d.damagedMeshData[0].meshVerts);
    }
    Report(state, Seconds(op), Seconds(base), allocations);
}
BENCHMARK(BM_DeformStep)
    ->ArgNames({"vertices", "normals_bounds"})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({200000, 0})
    ->Args({20000, 1});

void BM_DamageValue(benchmark::State& state) {
    BenchCar car(static_cast<int>(state.range(0)));
    game::VehicleDamage& d = car.damage;
    CopyBaseline copy(static_cast<std::size_t>(state.range(0)));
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
    Report(state, Seconds(op), Seconds(base), allocations);
}
BENCHMARK(BM_DamageValue)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

}  // namespace

BENCHMARK_MAIN();

// The damage model's per-frame work on the game's own car: the sedan of the editor data in
// assets/, set up as the game sets up a car (its damage settings applied, its body panels from
// the template's generator and parameters, triangles included), dented by obstacle hits of
// the data's own strength. Only the panels' subdivisions change, so that the whole body has
// about 2k, 20k and 200k vertices.
//
// Each figure is reported beside a plain copy of the vertex arrays the operation reads,
// timed in the same iterations:
//   ratio_to_copy   time of the operation / time of copying those arrays, beside goal_ratio
//                   where there is a goal;
//   allocs_per_iter heap allocations per step (figure to reach: 0);
//   vertices        the body's real vertex count, every panel together.
//
// The deform steps are those of the deformation after one hard hit (see DentStep.h).
// BM_DeformStep runs them as headless play runs them: the cars' settings (gradual mode,
// normals and bounds recalculated), and nobody reads the normals or the bounds afterwards.
// BM_DeformStepAndDraw adds what the desktop renderer reads in each frame the body changed,
// the panels' normals; BM_DeformStepNormalsAndBounds reads their bounds too (goal: at most 8
// copies at every size). BM_DamageValue: at most 1 copy. BM_ParkedWreck: the cost of one
// parked wreck.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/DentStep.h"
#include "common/ParkedWreck.h"
#include "game/crash/VehicleDamage.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double opSeconds, double copySeconds, std::uint64_t allocations,
            std::size_t vertices) {
    state.counters["ratio_to_copy"] = opSeconds / copySeconds;
    state.counters["copy_ns"] = benchmark::Counter(copySeconds * 1e9, benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = static_cast<double>(vertices);
}

// One hard hit, then the steps of its deformation, again and again.
void DeformSteps(benchmark::State& state, bench::DentReads reads, double goal) {
    bench::DentStepMeasure dent(static_cast<int>(state.range(0)), 1, reads);
    for (auto _ : state) dent.Step();
    const bench::DentStepFigures& f = dent.figures();
    Report(state, f.opSeconds, f.copySeconds, f.allocations, f.vertices);
    if (goal > 0) state.counters["goal_ratio"] = goal;
}

void BM_DeformStep(benchmark::State& state) { DeformSteps(state, bench::DentReads::Nothing, 0); }
void BM_DeformStepAndDraw(benchmark::State& state) { DeformSteps(state, bench::DentReads::Normals, 0); }
void BM_DeformStepNormalsAndBounds(benchmark::State& state) {
    DeformSteps(state, bench::DentReads::NormalsAndBounds, 8.0);
}
BENCHMARK(BM_DeformStep)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_DeformStepAndDraw)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_DeformStepNormalsAndBounds)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

// The damage value as the car in play reads it: every frame, most of them without a new dent.
void BM_DamageValue(benchmark::State& state) {
    bench::BenchCar car(static_cast<int>(state.range(0)), 3);
    game::VehicleDamage& d = *car.damage;
    bench::CopyBaseline copy(car.undented);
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
    state.counters["goal_ratio"] = 1.0;
}
BENCHMARK(BM_DamageValue)->ArgName("vertices")->Arg(2000)->Arg(20000)->Arg(200000);

// What one parked wreck adds to a frame and to the heap (see ParkedWreck.h; goal: about 0 a
// frame, memory about its own mesh).
void BM_ParkedWreck(benchmark::State& state) {
    bench::ParkedWreckFigures f;
    for (auto _ : state) f = bench::MeasureParkedWreck(static_cast<int>(state.range(0)));
    state.counters["us_per_frame"] = f.microsecondsPerFrame;
    state.counters["heap_kB"] = f.heapKilobytes;
    state.counters["own_mesh_kB"] = f.meshKilobytes;
}
BENCHMARK(BM_ParkedWreck)->ArgName("frames")->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One frame of the engine with 1,000 active components whose hooks are empty: the cost of
// the frame loop itself, and the heap allocations it makes per steady frame (target: 0).
#include <benchmark/benchmark.h>

#include "common/AllocationCounter.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace {

class Empty : public engine::Component {
    ENGINE_TYPE(Empty)
public:
    void Update() override {}
    void FixedUpdate() override {}
};

void BM_FrameOf1000Components(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Scene& scene = engine::World::CreateScene("Bench", 0);
    engine::World::SetActiveScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o").AddComponent<Empty>();
    // Warm up: Start runs, lists reach their steady size.
    for (int i = 0; i < 3; ++i) engine::Engine::Frame(1.0f / 60.0f);

    std::uint64_t frames = 0;
    std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        engine::Engine::Frame(1.0f / 60.0f);
        ++frames;
    }
    std::uint64_t allocs = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["components"] = count;
    engine::Engine::Reset();
}

BENCHMARK(BM_FrameOf1000Components)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

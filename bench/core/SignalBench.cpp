// Raising a signal and looking up a service are on every frame's path: both must cost no
// heap allocation (figure to reach: allocs_per_iter = 0).
#include <benchmark/benchmark.h>

#include "common/AllocationCounter.h"
#include "core/ServiceLocator.h"
#include "core/Signal.h"

namespace {

struct DamageData {
    int increase = 0;
    float damage = 0;
    int value = 0;
};

class DamageSignal final : public brindlow::Signal<DamageData> {
    ENGINE_TYPE(DamageSignal)
};

struct Listener {
    long total = 0;
    // With the payload used below, each call adds 3 + 900 = 903; damage is not summed.
    void OnDamage(DamageData data) { total += data.increase + data.value; }
    void OnPing() { ++total; }
};

// The count is divided by the number of iterations: 500 allocations over 1000 iterations show as
// 0.5. Call it right after the loop, since allocations made before it runs are included.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_RaisePayloadSignalFiveListeners(benchmark::State& state) {
    DamageSignal signal;
    Listener listeners[5];
    // Gives the five listeners distinct orders: -200, -100, 0, 100 and 200. Registration comes
    // before the first count, so what it allocates is left out.
    for (int i = 0; i < 5; ++i) signal.RegisterListener({&listeners[i], &Listener::OnDamage}, i * 100 - 200);
    DamageData data{3, 12.5f, 900};
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        signal.Raise(data);
        benchmark::DoNotOptimize(listeners[4].total);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RaisePayloadSignalFiveListeners);

void BM_RaiseSignalFiveListeners(benchmark::State& state) {
    brindlow::Signal<> signal;
    Listener listeners[5];
    // Here the five share the same order value, 0, unlike in the payload benchmark.
    for (auto& l : listeners) signal.RegisterListener({&l, &Listener::OnPing}, 0);
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        signal.Raise();
        benchmark::DoNotOptimize(listeners[4].total);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RaiseSignalFiveListeners);

// Interface and implementation in one, with empty callbacks, so that the lookup is what gets
// measured.
class IBenchService : public brindlow::IService {
public:
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

void BM_ServiceLookup(benchmark::State& state) {
    brindlow::ServiceLocator::Register<IBenchService>(std::make_shared<IBenchService>());
    const auto before = bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(&brindlow::ServiceLocator::Get<IBenchService>());
    ReportAllocations(state, before);
    // The locator is static and would keep the service after this function, which the library may
    // run several times while it settles the iteration count. Clearing lets each run register
    // afresh.
    brindlow::ServiceLocator::Clear();
}
BENCHMARK(BM_ServiceLookup);

}  // namespace

BENCHMARK_MAIN();

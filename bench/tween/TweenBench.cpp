// 1,000 live tweens of every kind the game uses, updated once per iteration like one frame's
// Tweens stage. The figure to watch is allocs_per_iter: a steady frame must allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/AllocationCounter.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

using namespace engine;

namespace {

// Backing store for the float tweens. Their lambdas keep raw pointers into the vector, so it must
// neither grow nor be destroyed while those tweens live.
struct Floats {
    std::vector<float> values;
};

void StartTweens(int count, std::vector<Transform*>& targets, Floats& floats, GameObject& owner) {
    // Sized once, before any element's address is taken; growing it inside the loop could move the
    // elements and leave earlier pointers dangling.
    floats.values.assign(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        Transform& t = *targets[static_cast<std::size_t>(i)];
        float* value = &floats.values[static_cast<std::size_t>(i)];
        // The kinds are dealt out in turn, so a count of 1000 gives 125 tweens of each.
        switch (i % 8) {
            case 0: Tween::Move(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo).SetId(i); break;
            case 1: Tween::MoveLocalY(t, 10.74f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetId(i); break;
            case 2: Tween::MoveBodyX(t, 0.6f, 1.0f).SetLoops(-1, LoopType::Restart).SetId(i); break;
            case 3:
                Tween::Rotate(t, Vector3{0, 0, 45}, 1.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetId(i);
                break;
            case 4: Tween::PunchRotation(t, {0, 0, 4}, 1.0f, 10, 1.0f).SetLoops(-1); break;
            case 5: Tween::PunchScale(t, {1, 1, 1}, 1.0f, 0, 1.0f).SetLoops(-1); break;
            case 6:
                Tween::ShakeScale(t, 0.1f, 0.2f, 1, 90, true).SetLoops(-1).OnKill([&t] { t.SetLocalScale({1, 1, 1}); });
                break;
            default:
                // The pointer is captured by value because the local variable ends with this pass,
                // while the tween goes on using the float.
                Tween::ToFloat(owner, [value] { return *value; }, [value](float v) { *value = v; }, 238.0f, 1.0f)
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnComplete([value] { *value = 238.0f; });
                break;
        }
    }
}

void BM_ThousandLiveTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Reset();
    Tween::Install();
    Tween::Reserve(count);
    Scene& scene = World::CreateScene("Bench", -1);
    World::SetActiveScene(scene);
    GameObject& root = GameObject::Create("Root");
    std::vector<Transform*> targets;
    for (int i = 0; i < count; ++i) targets.push_back(&GameObject::Create("T", &root.transform()).transform());
    Floats floats;
    StartTweens(count, targets, floats, root);
    const float dt = 1.0f / 60.0f;
    // Ten steps make about 0.17 s, less than the shortest duration (0.2 s), so first-update work
    // stays out of the count but loop ends do not.
    for (int i = 0; i < 10; ++i) Tween::Update(dt);  // every tween started

    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        Tween::Update(dt);
        benchmark::ClobberMemory();
    }
    // Read before the counters are filled in, since adding one to the map allocates too.
    const std::uint64_t allocs = bench::AllocationCount() - before;
    // Divided as doubles so that rare allocations still show: 5 in 1000 iterations give 0.005, not
    // 0.
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["live_tweens"] = Tween::ActiveCount();
    // Tweens refer to the transforms and to the local floats, so they are cleared before the
    // engine is reset and the floats go out of scope.
    Tween::Clear();
    Engine::Reset();
}

BENCHMARK(BM_ThousandLiveTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// What saving the car collection costs at a level's end: the collection written into its
// record as the game writes it, the record's text made and stored (in memory, so that the
// disk's sync is not part of it). Each car collected with eight hits, as a level's share of
// them; a full park holds 9, a stored collection can hold thousands (every record is kept
// and saved, though a park shows at most its spots).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/SerializableData.h"
#include "game/garage/CarCollectionService.h"
#include "game/garage/GarageTypes.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"

namespace {

game::CarCollection Collection(int cars) {
    game::CarCollection c;
    for (int i = 0; i < cars; ++i) {
        game::CarData car;
        car.carID = i % 2 ? "Sedan" : "Pickup";
        for (int h = 0; h < 8; ++h) {
            game::ContactDamageData hit;
            hit.contactPoints.push_back({{0.1f * static_cast<float>(h), 1.2f, -0.7f + 0.3f * static_cast<float>(i % 5)},
                                         engine::Vector3::zero()});
            hit.impulse = 2.5f;
            car.carcontactDamageData.push_back(hit);
        }
        c.carDatas.push_back(car);
    }
    return c;
}

void BM_SaveCollection(benchmark::State& state) {
    game::RegisterGarageRecordTypes();
    engine::Store::Use(engine::KeyValueStore::OpenInMemory());
    brindlow::SerializableData record;
    record.Id = "Garage";
    const game::CarCollection collection = Collection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        record.Write("carCollection", collection);
        record.Save();
    }
    const std::string text = engine::Store::Get().GetString(record.Id, "");
    state.counters["record_kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_SaveCollection)->ArgName("cars")->Arg(9)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

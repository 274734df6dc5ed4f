#include "game/garage/CarCollectionService.h"

#include "core/ServiceLocator.h"
#include "game/crash/ILevelCreatorService.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Instantiate.h"

namespace game {

void CarCollectionService::Awake() {
    brindlow::ServiceLocator::Register<ICarCollectionService>(this);
}

void CarCollectionService::OnEnable() {
    levelLoadSignal->RegisterListener({this, &CarCollectionService::OnLevelLoad}, 0);
    levelStartSignal->RegisterListener({this, &CarCollectionService::OnLevelStart}, 0);
}

void CarCollectionService::OnDisable() {
    if (auto* loaded = levelLoadSignal.Get()) loaded->UnregisterListener({this, &CarCollectionService::OnLevelLoad});
    if (auto* start = levelStartSignal.Get()) start->UnregisterListener({this, &CarCollectionService::OnLevelStart});
}

bool CarCollectionService::IsParkFull() { return currentCarPark->IsParkFull(); }

void CarCollectionService::Collect(const CarData& carData, CarControl& car) {
    carCollection.carDatas.push_back(carData);
    currentCarPark->Collect(car);
}

void CarCollectionService::InitCarPark() {
    if (!currentCarPark) {
        engine::Transform& levelEnd = brindlow::ServiceLocator::Get<ILevelCreatorService>().GetLevelEnd();
        currentCarPark = &engine::Instantiate(*carPark, levelEnd.position(), engine::Quaternion::identity());
    }
    const int level = brindlow::ServiceLocator::Get<IPlayerEconomyService>().CurrentCarParkDataData().Value;
    currentCarPark->InitCarPark(level);
}

void CarCollectionService::OnLevelLoad(brindlow::LevelLoadedArgs) { InitCarPark(); }

void CarCollectionService::OnLevelStart(brindlow::LevelStartArgs) {
    // By index: building a parked car runs its hooks, which must not leave a dangling record.
    for (std::size_t r = 0; r < carCollection.carDatas.size(); ++r) {
        for (const engine::Ref<game::Car>& asset : cars) {
            const CarData& record = engine::At(carCollection.carDatas, static_cast<long long>(r));
            if (asset->name() != record.carID) continue;
            CarPark* park = currentCarPark.Get();
            if (!park) continue;
            // A stored collection can hold more cars than the park has spots: the park shows
            // them in collection order until every spot holds one, and the others stay in the
            // collection, kept and saved, but are not built. A level thus costs at most what a
            // full park costs.
            if (!park->spots.empty() && park->IsParkFull()) return;
            park->ShowCase(CarData(record), *asset);
        }
    }
}

void CarCollectionService::OnSerialize(brindlow::ISerializer& serializer) {
    serializer.Write("carCollection", carCollection);
}

void CarCollectionService::OnDeserialize(brindlow::ISerializer& serializer) {
    carCollection = serializer.Read("carCollection", CarCollection{});
}

}  // namespace game

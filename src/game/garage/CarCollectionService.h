// The car collection: the records of the collected cars (model name and damage history,
// never geometry), persisted as "carCollection" in the record of the SerializableIdentity on
// the same object, and the car park of the loaded level that shows them. A scene component
// that registers itself under ICarCollectionService when created.
#pragma once

#include <vector>

#include "core/ISerializable.h"
#include "game/crash/Car.h"
#include "game/crash/CarData.h"
#include "game/crash/GarageServices.h"
#include "game/garage/CarPark.h"
#include "level/LevelArgs.h"
#include "platform/object/Component.h"
#include "platform/object/Fields.h"

namespace game {

// The persisted collection (record type "CarCollection, Game").
struct CarCollection {
    // The collected cars in the order collected.
    std::vector<CarData> carDatas;

    void Fields(engine::FieldVisitor& v) { engine::Field(v, "carDatas", carDatas); }
    bool operator==(const CarCollection&) const = default;
};

class CarCollectionService final : public engine::Component,
                                   public ICarCollectionService,
                                   public brindlow::ISerializable {
    ENGINE_TYPE(CarCollectionService)

public:
    // Registers under ICarCollectionService, replacing the previous scene's collection.
    void Awake() override;
    // Subscribes OnLevelLoad to levelLoadSignal and OnLevelStart to levelStartSignal (order
    // 0); OnDisable removes both.
    void OnEnable() override;
    void OnDisable() override;

    // --- ICarCollectionService -------------------------------------------------------------
    // Both need the park of the loaded level (NullReferenceException before InitCarPark).
    bool IsParkFull() override;
    // Appends the record, then drives the car onto a free spot of the park.
    void Collect(const CarData& carData, CarControl& car) override;
    // Makes the park at the road's end when there is none (or it was destroyed) and sizes
    // it to the current car-park level.
    void InitCarPark() override;
    // Forgets every record; parked cars and spots are not touched.
    void ResetAll() override { carCollection = CarCollection{}; }

    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}

    // Level loaded: InitCarPark().
    void OnLevelLoad(brindlow::LevelLoadedArgs obj);
    // Level start: every record whose carID names a catalogue asset is rebuilt on the park,
    // once per matching asset, until the park is full; a record naming none is skipped and
    // kept, and so are the records past a full park.
    void OnLevelStart(brindlow::LevelStartArgs obj);

    // --- ISerializable ---------------------------------------------------------------------
    void OnSerialize(brindlow::ISerializer& serializer) override;
    // An absent or null entry reads as an empty collection.
    void OnDeserialize(brindlow::ISerializer& serializer) override;

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "carCollection", carCollection);
        engine::Field(v, "carPark", carPark);
        engine::Field(v, "levelLoadSignal", levelLoadSignal);
        engine::Field(v, "levelStartSignal", levelStartSignal);
        engine::Field(v, "cars", cars);
        engine::Field(v, "currentCarPark", currentCarPark);
    }

    CarCollection carCollection;
    // The car-park template.
    engine::Ref<CarPark> carPark;
    // The level-loaded channel (not the level-load one) and the level-start channel.
    engine::Ref<brindlow::LevelLoadedSignal> levelLoadSignal;
    engine::Ref<brindlow::LevelStartSignal> levelStartSignal;
    // Every car model a record may name.
    std::vector<engine::Ref<game::Car>> cars;
    // The park of the loaded level; absent until first needed.
    engine::Ref<CarPark> currentCarPark;
};

}  // namespace game

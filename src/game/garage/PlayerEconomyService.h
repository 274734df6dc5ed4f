// The player economy: the gold balance, the levels of the two upgrades (income multiplier,
// car park), the played-tutorial flag, the sale value of a finished car, and the purchase of
// the two upgrades from their editor tables. A scene component that registers itself under
// IPlayerEconomyService when created and keeps its state in a SerializableIdentity's record
// as "playerEconomy" and "_gold".
#pragma once

#include <cstdint>
#include <vector>

#include "core/ISerializable.h"
#include "game/crash/GarageServices.h"
#include "platform/object/Component.h"
#include "platform/object/Fields.h"

namespace game {

// The persisted upgrade levels and tutorial flag (record type "PlayerEconomy, Game").
struct PlayerEconomy {
    int IncomeMultiplierLevel = 0;  // index of the current income-multiplier row
    int CarParkLevel = 0;           // index of the current car-park row
    bool tutorial = false;          // the driving tutorial has been played

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "IncomeMultiplierLevel", IncomeMultiplierLevel);
        engine::Field(v, "CarParkLevel", CarParkLevel);
        engine::Field(v, "tutorial", tutorial);
    }
    bool operator==(const PlayerEconomy&) const = default;
};

class PlayerEconomyService final : public engine::Component,
                                   public IPlayerEconomyService,
                                   public brindlow::ISerializable {
    ENGINE_TYPE(PlayerEconomyService)

public:
    // Runs before every ordinary component, so others may look the economy up in theirs.
    static constexpr int kExecutionOrder = -1000;
    int ExecutionOrder() const override { return kExecutionOrder; }

    // Registers under IPlayerEconomyService, replacing the previous scene's economy.
    void Awake() override;

    // --- IPlayerEconomyService -------------------------------------------------------------
    // Rows are looked up without clamping: a level past a table's end is an
    // ArgumentOutOfRangeException.
    const IncomeMultiplierData& CurrentIncomeMultiplierData() const override;
    const CarParkData& CurrentCarParkDataData() const override;
    bool IsTutorialPlayed() const override { return playerEconomy.tutorial; }
    int Gold() const override { return _gold; }
    // Adds the car's value (computed anew) to the gold.
    void Sell(CarControl& car) override;
    int GetCarValue(CarControl& car) override;
    // Buys the next row when the gold covers that row's Cost.
    void LevelUpIncomeMultiplier() override;
    const IncomeMultiplierData& GetNextIncomeMultiplierData() const override;
    // Buys the next car-park level when the gold covers the current row's Cost, then has
    // the car collection rebuild the park.
    void LevelUpCarPark() override;
    const CarParkData& GetNextCarParkData() const override;
    void TutorialPlayed() override { playerEconomy.tutorial = true; }
    // Takes `cost` from the gold without any test; the balance may go negative.
    void Spend(int cost) override;

    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}

    // --- ISerializable ---------------------------------------------------------------------
    void OnSerialize(brindlow::ISerializer& serializer) override;
    // A "playerEconomy" entry that is not a PlayerEconomy record (including null) fails with
    // InvalidCastException; "_gold" beyond 32 bits with OverflowException.
    void OnDeserialize(brindlow::ISerializer& serializer) override;

    // The sale value rule, in single precision step by step: (damage / -100 + 1) x cost x
    // multiplier, truncated toward zero. Values past the 32-bit range saturate and NaN gives 0.
    static int SaleValue(float damage, int cost, float multiplier);
    // Gold arithmetic wraps as 32-bit two's complement.
    static int WrapAdd(int a, int b);
    static int WrapSubtract(int a, int b);

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "playerEconomy", playerEconomy);
        engine::Field(v, "incomeMultiplierDatas", incomeMultiplierDatas);
        engine::Field(v, "carParkDatas", carParkDatas);
        engine::Field(v, "_gold", _gold);
    }

    PlayerEconomy playerEconomy;
    std::vector<IncomeMultiplierData> incomeMultiplierDatas;
    std::vector<CarParkData> carParkDatas;
    int _gold = 0;
};

}  // namespace game

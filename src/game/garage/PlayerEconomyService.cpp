#include "game/garage/PlayerEconomyService.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ServiceLocator.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarData.h"
#include "platform/exceptions/Exceptions.h"

namespace game {
namespace {

// Float to int by truncation toward zero; outside the 32-bit range the nearest end, NaN 0
// (a plain cast would be undefined there).
int TruncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The row at `index` (a 64-bit index, so level + 1 never overflows); out of range fails.
template <class Row>
const Row& RowAt(const std::vector<Row>& table, std::int64_t index) {
    return engine::At(table, static_cast<long long>(index));
}

// A stored upgrade level must name a row of its table: every screen asks for that row, so a
// level beyond the table would fail each of them. (Level 0 is the default, even of an empty
// table.) A FormatException makes the record's reader keep the text aside and use defaults.
void CheckStoredLevel(const char* upgrade, int level, std::size_t rows) {
    if (level == 0 || (level > 0 && static_cast<std::size_t>(level) < rows)) return;
    throw engine::FormatException(std::string("the stored ") + upgrade + " level " + std::to_string(level) +
                                  " has no row in its table of " + std::to_string(rows) + " rows");
}

}  // namespace

void PlayerEconomyService::Awake() {
    brindlow::ServiceLocator::Register<IPlayerEconomyService>(this);
}

const IncomeMultiplierData& PlayerEconomyService::CurrentIncomeMultiplierData() const {
    return RowAt(incomeMultiplierDatas, playerEconomy.IncomeMultiplierLevel);
}

const CarParkData& PlayerEconomyService::CurrentCarParkDataData() const {
    return RowAt(carParkDatas, playerEconomy.CarParkLevel);
}

const IncomeMultiplierData& PlayerEconomyService::GetNextIncomeMultiplierData() const {
    return RowAt(incomeMultiplierDatas, std::int64_t{playerEconomy.IncomeMultiplierLevel} + 1);
}

const CarParkData& PlayerEconomyService::GetNextCarParkData() const {
    return RowAt(carParkDatas, std::int64_t{playerEconomy.CarParkLevel} + 1);
}

int PlayerEconomyService::SaleValue(float damage, int cost, float multiplier) {
    float s = damage / -100.0f;
    s = s + 1.0f;
    s = s * static_cast<float>(cost);
    s = s * multiplier;
    return TruncateToInt32(s);
}

int PlayerEconomyService::WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

int PlayerEconomyService::WrapSubtract(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

int PlayerEconomyService::GetCarValue(CarControl& car) {
    const float damage = car.GetCarDamage();
    const game::Car* model = car.Car();
    if (!model) throw engine::NullReferenceException("The car " + car.Describe() + " has no model to value");
    const int cost = model->cost;
    return SaleValue(damage, cost, CurrentIncomeMultiplierData().Value);
}

void PlayerEconomyService::Sell(CarControl& car) {
    const int gold = _gold;
    _gold = WrapAdd(gold, GetCarValue(car));
}

void PlayerEconomyService::LevelUpIncomeMultiplier() {
    const IncomeMultiplierData& next = GetNextIncomeMultiplierData();
    if (_gold < next.Cost) return;
    _gold = WrapSubtract(_gold, next.Cost);
    playerEconomy.IncomeMultiplierLevel += 1;
}

void PlayerEconomyService::LevelUpCarPark() {
    // The car park pays the Cost of the row it leaves, not of the row it moves to.
    const CarParkData& current = CurrentCarParkDataData();
    if (_gold < current.Cost) return;
    _gold = WrapSubtract(_gold, current.Cost);
    playerEconomy.CarParkLevel += 1;
    brindlow::ServiceLocator::Get<ICarCollectionService>().InitCarPark();
}

void PlayerEconomyService::Spend(int cost) { _gold = WrapSubtract(_gold, cost); }

void PlayerEconomyService::OnSerialize(brindlow::ISerializer& serializer) {
    serializer.Write("playerEconomy", playerEconomy);
    serializer.Write("_gold", _gold);
}

void PlayerEconomyService::OnDeserialize(brindlow::ISerializer& serializer) {
    // PlayerEconomy is a value record: a stored null cannot become one.
    if (const brindlow::RecordValue* stored = serializer.FindValue("playerEconomy"); stored && stored->IsNull())
        throw engine::InvalidCastException("Null object cannot be converted to a value type (PlayerEconomy)");
    const PlayerEconomy stored = serializer.Read("playerEconomy", PlayerEconomy{});
    // Checked before "_gold" is read, so the failure names the entry it is about.
    CheckStoredLevel("income-multiplier", stored.IncomeMultiplierLevel, incomeMultiplierDatas.size());
    CheckStoredLevel("car-park", stored.CarParkLevel, carParkDatas.size());
    playerEconomy = stored;
    _gold = serializer.Read("_gold", 0);
}

}  // namespace game

/*
 * Builds the spots of the car park, fills them with cars and empties them again on a sale.
 * InitCarPark has to make the spots before a car can be parked. Rebuilt cars pass through ShowCase
 * and InitCar, which share currentCarData and carControl, while the car of a run arrives through
 * Collect and its tweens. Both ways choose a spot with EmptySpotIndex and record the car in it,
 * and that record is what OnSellAll walks through.
 */
#include "game/garage/CarPark.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/ServiceLocator.h"
#include "game/crash/Car.h"
#include "level/IGameService.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Instantiate.h"
#include "platform/tween/Tween.h"

namespace game {

void CarPark::OnEnable() {
    CarSignals& signals = *carSignal;
    signals.sellAllCarsSignal->RegisterListener({this, &CarPark::OnSellAll}, 0);
    signals.carSellSignal->RegisterListener({this, &CarPark::OnSell}, 0);
}

// Passes the same object and method pairs as OnEnable. Each reference is tested first, so
// disabling still works when the signals are already gone.
void CarPark::OnDisable() {
    CarSignals* signals = carSignal.Get();
    if (!signals) return;
    if (auto* sellAll = signals->sellAllCarsSignal.Get()) sellAll->UnregisterListener({this, &CarPark::OnSellAll});
    if (auto* sell = signals->carSellSignal.Get()) sell->UnregisterListener({this, &CarPark::OnSell});
}

void CarPark::InitCarPark(int level) {
    // Only the previous level's model is switched off; the others keep their template state.
    const std::int64_t current = std::int64_t{level} - 1;
    // Hiding comes before showing because at level 1 both lines address model 0, which must end up
    // visible. At level 3 model 1 is hidden and model 2 shown.
    engine::At(carParks, std::max<std::int64_t>(std::int64_t{level} - 2, 0))->SetActive(false);
    engine::At(carParks, current)->SetActive(true);

    for (std::int64_t floor = 0; floor < level; ++floor) {
        for (int column = -1; column <= 1; ++column) {
            // Columns run from -1 to 1, so the + 1 makes the index start at 0: floor 2, column 0
            // gives 7, the object named "Spot 8".
            const std::int64_t index = 3 * floor + column + 1;
            if (index < static_cast<std::int64_t>(spots.size())) continue;  // an existing spot stays

            // Appended at the end, not at `index`: the list only grows.
            engine::GameObject& object = engine::GameObject::Create("Spot " + std::to_string(index + 1), &transform());
            Spot spot;
            spot.transform = &object.transform();
            object.transform().SetForward(engine::Vector3::back());
            // offset.x is multiplied by the column, so the middle spot sits at x 0 and its
            // neighbours at minus and plus offset.x. Floor 0 lies at offset.y.
            object.transform().SetLocalPosition(
                {offset.x * static_cast<float>(column),
                 offset.y + carParkHeight * static_cast<float>(floor), offset.z});
            spots.push_back(std::move(spot));
        }
    }
}

bool CarPark::IsParkFull() const {
    return std::none_of(spots.begin(), spots.end(), [](const Spot& s) { return s.IsEmpty(); });
}

std::size_t CarPark::EmptySpotIndex() const {
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (spots[i].IsEmpty()) return i;
    if (spots.empty()) (void)engine::At(spots, 0);  // the out-of-range failure of a park without spots
    return 0;
}

Spot& CarPark::GetEmptySpot() { return spots[EmptySpotIndex()]; }

// Leaves the record and the new car in the two working fields, which InitCar reads; both must be
// set before that call.
CarControl& CarPark::ShowCase(const CarData& carData, game::Car& car) {
    currentCarData = carData;
    engine::GameObject& copy = engine::Instantiate(*car.carTemplate);
    CarControl* control = copy.GetComponent<CarControl>();
    if (!control)
        throw engine::NullReferenceException("The template of " + car.Describe() + " has no CarControl");
    carControl = control;
    control->Init(car, false);
    control->UnRegister();
    // Switched off until InitCar has moved it onto its spot and activates it there.
    copy.SetActive(false);
    InitCar();
    return *control;
}

void CarPark::InitCar() {
    // By index: activating the car runs its hooks, which must not leave a dangling spot.
    const std::size_t index = EmptySpotIndex();
    CarControl& car = *carControl;
    engine::Transform& at = *spots[index].transform;
    car.transform().SetPosition(at.position());
    car.transform().SetRotation(at.rotation());
    car.gameObject().SetActive(true);
    car.ShowCase(currentCarData);
    Spot& spot = engine::At(spots, static_cast<long long>(index));
    spot.carControl = &car;
    spot.carData = currentCarData;
}

void CarPark::Collect(CarControl& car) {
    CarData data = car.GetCarData();
    car.ShowCase(data);
    Spot& spot = GetEmptySpot();
    engine::Transform& carTransform = car.transform();
    // The callbacks keep the transforms, not the Spot, because the spot list may grow and move its
    // elements before they run.
    engine::Ref<engine::Transform> target = spot.transform;
    const engine::Vector3 spotPosition = target->position();

    // Across and up to the spot's column and floor, keeping the place along the road; then
    // onto the spot; the level finishes on arrival.
    engine::Ref<engine::Transform> mover = &carTransform;
    // A car at (0, 0, 50) bound for a spot at (3, 4, 60) goes first to (3, 4, 50), then along z to
    // 60. The turn runs beside the first leg.
    engine::Tween::Move(carTransform, {spotPosition.x, spotPosition.y, carTransform.position().z}, 1.0f)
        .OnComplete([mover, target] {
            engine::Tween::Move(*mover, target->position(), 1.0f).OnComplete([] {
                brindlow::ServiceLocator::Get<brindlow::IGameService>().Finish();
            });
        });
    engine::Tween::Rotate(carTransform, target->rotation(), 1.0f);

    // The spot counts as taken at once, two seconds before the car arrives, so another search
    // meanwhile passes over it.
    spot.carControl = &car;
    spot.carData = std::move(data);
}

void CarPark::OnSellAll() {
    // Goes by index and reads the size on each pass, so the loop stays valid if a sale changes the
    // list.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (spots[i].IsEmpty()) continue;
        spots[i].carControl->SellFromGallery();
        // Looked up again: selling runs other code, which must not leave a dangling spot.
        Spot& spot = engine::At(spots, static_cast<long long>(i));
        // IsEmpty looks at carControl alone, so this line frees the spot; the reset below drops
        // the record that belonged to the car.
        spot.carControl = nullptr;
        spot.carData.reset();
        PlaySaleEffect(spot.transform->position(), spot.transform->rotation());
    }
}

void CarPark::OnSell() {
    PlaySaleEffect(transform().position() + engine::Vector3::up(), transform().rotation());
}

void CarPark::PlaySaleEffect(engine::Vector3 position, engine::Quaternion rotation) {
    engine::Instantiate(*particleSystem, position, rotation, &transform());
}

}  // namespace game

// The car gallery's own channels and their payloads: a tab was clicked, a card was chosen,
// and a purchase (raised by nothing in the game; the gallery and the main menu listen).
#pragma once

#include "core/Signal.h"
#include "game/crash/Car.h"
#include "platform/object/Object.h"

namespace game {

class CarItem;
class Tab;

// A chosen car model and the card that chose it.
struct BuyData {
    engine::Ref<game::Car> item;
    engine::Ref<CarItem> carItem;
};

struct SelectedTabData {
    engine::Ref<Tab> selectedTab;
};

class TabSelectionSignal final : public brindlow::Signal<SelectedTabData> { ENGINE_TYPE(TabSelectionSignal) };
class SelectCarSignal final : public brindlow::Signal<BuyData> { ENGINE_TYPE(SelectCarSignal) };
class BuyCarSignal final : public brindlow::Signal<BuyData> { ENGINE_TYPE(BuyCarSignal) };

}  // namespace game

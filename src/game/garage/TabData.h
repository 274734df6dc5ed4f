// One gallery tab's content (asset menu "Data/Tab Data"): its icon, its cars in display
// order, and whether it is a buy tab (cars cost gold, unlock with the car-park level) or a
// level tab (cars are free, unlock with the level counter).
#pragma once

#include <string>
#include <vector>

#include "game/crash/Car.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

class TabData final : public engine::Asset {
    ENGINE_TYPE(TabData)

public:
    // Orders the cars by ascending cost (equal costs keep their order). Nothing in the game
    // calls it; a missing car is a NullReferenceException.
    void Sort();

    void Fields(engine::FieldVisitor& v) override {
        engine::Asset::Fields(v);
        engine::Field(v, "tabSprite", tabSprite);
        engine::Field(v, "tabItemList", tabItemList);
        engine::Field(v, "HasBuyButton", HasBuyButton);
    }

    std::string tabSprite;  // the tab's icon (a sprite name)
    std::vector<engine::Ref<game::Car>> tabItemList;
    bool HasBuyButton = false;
};

}  // namespace game

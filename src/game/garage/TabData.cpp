/*
 * Reorders the asset's own car list in place, reading costs through the car references.
 */
#include "game/garage/TabData.h"

#include <algorithm>

namespace game {

void TabData::Sort() {
    std::stable_sort(tabItemList.begin(), tabItemList.end(),
                     [](const engine::Ref<game::Car>& a, const engine::Ref<game::Car>& b) { return a->cost < b->cost; });
}

}  // namespace game

/*
 * Makes the garage's types known by name, stored records in one table and components and assets in
 * another, with the record step also callable by itself.
 */
#include "game/garage/GarageTypes.h"

#include "core/RecordTypes.h"
#include "game/garage/CarCollectionService.h"
#include "game/garage/CarGallery.h"
#include "game/garage/CarItem.h"
#include "game/garage/CarPark.h"
#include "game/garage/GallerySignals.h"
#include "game/garage/PlayerEconomyService.h"
#include "game/garage/Tab.h"
#include "game/garage/TabData.h"
#include "platform/object/TypeRegistry.h"

namespace game {

void RegisterGarageRecordTypes() {
    // The two strings form the stored type name "PlayerEconomy, Game"; changing either would stop
    // existing records from matching.
    brindlow::RecordTypes::Register<PlayerEconomy>("PlayerEconomy", "Game");
    brindlow::RecordTypes::Register<CarCollection>("CarCollection", "Game");
}

void RegisterGarageTypes() {
    RegisterGarageRecordTypes();
    using engine::TypeRegistry;
    // A new garage component or asset that editor data names needs its own line in this list.
    TypeRegistry::Register<PlayerEconomyService>();
    TypeRegistry::Register<CarCollectionService>();
    TypeRegistry::Register<CarPark>();
    TypeRegistry::Register<CarGallery>();
    TypeRegistry::Register<CarItem>();
    TypeRegistry::Register<Tab>();
    TypeRegistry::Register<TabData>();
    TypeRegistry::Register<TabSelectionSignal>();
    TypeRegistry::Register<SelectCarSignal>();
    TypeRegistry::Register<BuyCarSignal>();
}

}  // namespace game

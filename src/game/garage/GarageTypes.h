// Registration of the garage's types: the record types its participants store (the "$type"
// whitelist: "PlayerEconomy, Game", "CarCollection, Game") and the components and assets
// that editor data can name. Hosts call RegisterGarageTypes once before loading assets.
#pragma once

namespace game {

// PlayerEconomy and CarCollection as record types of module "Game". Safe to call again.
void RegisterGarageRecordTypes();
// The record types, and PlayerEconomyService, CarCollectionService, CarPark, CarGallery,
// CarItem, Tab, TabData, TabSelectionSignal, SelectCarSignal and BuyCarSignal.
void RegisterGarageTypes();

}  // namespace game

// The process-wide access point to the key-value store: the host (or a test) chooses the
// store once, game code reads it through Store::Get() ("Level", record texts, flags).
#pragma once

#include <memory>

#include "platform/storage/KeyValueStore.h"

namespace engine {

class Store {
public:
    // Makes this store the current one; nullptr leaves none in use.
    static void Use(std::shared_ptr<KeyValueStore> store);
    // The current store; throws InvalidOperationException when none is in use.
    static KeyValueStore& Get();
};

}  // namespace engine

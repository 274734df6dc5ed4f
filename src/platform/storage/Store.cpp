/*
 * Keeps one shared pointer in a function-local static, built on first use; Use replaces it, and
 * Get dereferences it or throws while it is null.
 */
#include "platform/storage/Store.h"

#include <utility>

#include "platform/exceptions/Exceptions.h"

namespace engine {

namespace {
std::shared_ptr<KeyValueStore>& Current() {
    static std::shared_ptr<KeyValueStore> current;
    return current;
}
}  // namespace

void Store::Use(std::shared_ptr<KeyValueStore> store) { Current() = std::move(store); }

KeyValueStore& Store::Get() {
    if (!Current())
        throw InvalidOperationException("No key-value store is in use: call Store::Use first");
    return *Current();
}

}  // namespace engine

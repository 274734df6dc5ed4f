/*
 * Checks that Store::Get hands out the very store last given to Store::Use, and throws while none
 * is in use.
 */
#include "platform/storage/Store.h"

#include <gtest/gtest.h>

#include "platform/exceptions/Exceptions.h"

namespace engine {
namespace {

TEST(StoreTest, GetReturnsTheStoreInUseAndFailsWithoutOne) {
    EXPECT_THROW(Store::Get(), InvalidOperationException);

    auto store = KeyValueStore::OpenInMemory();
    Store::Use(store);
    EXPECT_EQ(&Store::Get(), store.get());
    Store::Get().SetInt("Level", 4);
    EXPECT_EQ(store->GetInt("Level", 0), 4);

    auto other = KeyValueStore::OpenInMemory();
    Store::Use(other);
    EXPECT_EQ(Store::Get().GetInt("Level", 0), 0);

    // Null takes the store out of use, so none is left behind for later tests.
    Store::Use(nullptr);
    EXPECT_THROW(Store::Get(), InvalidOperationException);
}

}  // namespace
}  // namespace engine

/*
 * Tests a store that keeps integers and texts under string keys, using a store in memory. The
 * tests write through the typed setters and read back through the getters, which return the
 * caller's default when the key is missing or holds the other kind. The later tests cover
 * transactions, whose guard object rolls back at the end of its scope unless it was committed.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include "platform/exceptions/Exceptions.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

class KeyValueStoreTest : public testing::Test {
protected:
    // A new store for each test, since the test framework builds a new fixture object every time.
    std::shared_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
};

TEST_F(KeyValueStoreTest, IntsRoundTrip) {
    const int values[] = {0, 1, -1, 41, INT_MAX, INT_MIN};
    for (int value : values) {
        store->SetInt("Level", value);
        EXPECT_EQ(store->GetInt("Level"), value);
        // A stored value must win over the default, above all a stored 0, which could be taken for
        // missing.
        EXPECT_EQ(store->GetInt("Level", 7), value);
    }
}

TEST_F(KeyValueStoreTest, TextsRoundTrip) {
    // The empty text must not read as missing. The UTF-8 literal is split before its "e", because
    // a hex escape would otherwise swallow that letter as another digit.
    const std::vector<std::string> values = {
        "",
        "False",
        "{\"playerEconomy\":{\"$type\":\"PlayerEconomy, Game\"},\"_gold\":1350}",
        "gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x9a\x97",  // UTF-8, 2 to 4 byte sequences
        "line one\nline two\ttab",
        std::string(200000, 'x'),
    };
    for (const std::string& value : values) {
        store->SetString("record", value);
        EXPECT_EQ(store->GetString("record", "default"), value);
    }
}

// Missing keys and keys of the other kind read as the default; presence is kind-blind.
TEST_F(KeyValueStoreTest, DefaultsForMissingKeysAndTheOtherKind) {
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", -5), -5);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "True"), "True");
    EXPECT_FALSE(store->HasKey("missing"));

    store->SetInt("number", 12);
    store->SetString("text", "34");
    // Nothing is converted between kinds: the stored 12 is not read as the text "12", nor "34" as
    // a number.
    EXPECT_EQ(store->GetString("number", "none"), "none");
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_TRUE(store->HasKey("number"));
    EXPECT_TRUE(store->HasKey("text"));
}

// A key holds a single value. Writing the other kind replaces it, so the old number does not come
// back behind the text.
TEST_F(KeyValueStoreTest, OverwritingChangesTheKind) {
    store->SetInt("key", 5);
    store->SetString("key", "five");
    EXPECT_EQ(store->GetString("key"), "five");
    EXPECT_EQ(store->GetInt("key", -1), -1);

    store->SetInt("key", 6);
    EXPECT_EQ(store->GetInt("key"), 6);
    EXPECT_EQ(store->GetString("key", "gone"), "gone");
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("a", 1);
    store->SetString("b", "2");
    store->DeleteKey("a");
    // Deleting a key that was never written is allowed and does nothing.
    store->DeleteKey("never written");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_EQ(store->GetString("b"), "2");

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    store->SetInt("a", 3);  // usable after clearing
    EXPECT_EQ(store->GetInt("a"), 3);
}

// Keys and values are bound, never pasted into SQL: each is stored verbatim and only under
// itself, and the table survives.
TEST_F(KeyValueStoreTest, KeysWithSqlCharactersAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "a'; DROP TABLE entries; --",
        "x' OR '1'='1",
        "semi;colon",
        "%_wild",
        "",
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Each key gets a number of its own, 100 for the first and 101 for the next, so a value
        // stored under the wrong key is noticed.
        store->SetInt(keys[i], static_cast<int>(i) + 100);
        store->SetString(keys[i] + "_text", keys[i] + "'; --");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100);
        EXPECT_EQ(store->GetString(keys[i] + "_text"), keys[i] + "'; --");
    }
    EXPECT_FALSE(store->HasKey("x"));
    EXPECT_FALSE(store->HasKey("%"));
    // As part of a pasted condition this key would match every row, so the other keys must still
    // be there afterwards.
    store->DeleteKey("x' OR '1'='1");
    EXPECT_TRUE(store->HasKey("it's"));
    EXPECT_FALSE(store->HasKey("x' OR '1'='1"));
}

TEST_F(KeyValueStoreTest, StoredTextGivesEitherKindAsText) {
    store->SetInt("Level", -12);
    store->SetString("record", "{}");
    EXPECT_EQ(store->GetStoredText("Level"), "-12");
    EXPECT_EQ(store->GetStoredText("record"), "{}");
    store->SetString("empty", "");
    EXPECT_EQ(store->GetStoredText("empty"), "");
    // Missing gives no value at all, unlike the empty text stored above.
    EXPECT_FALSE(store->GetStoredText("missing").has_value());
}

// A transaction stores all of its writes or none; nested ones join the outermost, and a
// rollback anywhere undoes the whole.
TEST_F(KeyValueStoreTest, TransactionsStoreAllOrNothing) {
    store->SetInt("Level", 1);
    {
        StoreTransaction t(*store);
        store->SetInt("Level", 2);
        store->SetString("record", "gold");
        store->DeleteKey("missing");
        t.Commit();
    }
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_EQ(store->GetString("record"), "gold");
    {
        // Leaves the scope without Commit, so the destructor undoes both the changed number and
        // the deleted text.
        StoreTransaction t(*store);
        store->SetInt("Level", 3);
        store->DeleteKey("record");
        EXPECT_EQ(store->GetInt("Level"), 3);  // reads see the transaction's writes
    }  // a failure on the way: never committed
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_EQ(store->GetString("record"), "gold");
    {
        StoreTransaction outer(*store);
        store->SetInt("Level", 4);
        {
            StoreTransaction inner(*store);
            store->SetString("record", "more gold");
            // Only marks the inner part as done; the writes become final with the outer Commit.
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(store->GetInt("Level"), 4);
    EXPECT_EQ(store->GetString("record"), "more gold");
    {
        StoreTransaction outer(*store);
        store->SetInt("Level", 5);
        { StoreTransaction inner(*store); }
        // The inner transaction ended without Commit, which dooms the outer one: its Commit
        // throws, and Level goes back from 5 to 4.
        EXPECT_THROW(outer.Commit(), InvalidOperationException);
    }
    EXPECT_EQ(store->GetInt("Level"), 4);
    store->SetInt("Level", 6);  // usable afterwards
    EXPECT_EQ(store->GetInt("Level"), 6);
    // No transaction is open at this point, so there is nothing to commit.
    EXPECT_THROW(store->CommitTransaction(), InvalidOperationException);
}

TEST_F(KeyValueStoreTest, AStoreInMemorySaysNothingAboutSaving) {
    // Reports that it does not save to disk, but gives no reason, since that is expected of a
    // store in memory.
    EXPECT_FALSE(store->SavesToDisk());
    EXPECT_EQ(store->UnsavedReason(), "");
}

TEST_F(KeyValueStoreTest, SaveOfAnInMemoryStoreKeepsItsData) {
    store->SetInt("Level", 3);
    // There is no file to write, yet the call must neither throw nor lose the data.
    store->Save();
    EXPECT_EQ(store->GetInt("Level"), 3);
}

}  // namespace
}  // namespace engine

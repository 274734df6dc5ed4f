#include "core/SerializableIdentity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/storage/Store.h"

namespace brindlow::identity_test {
namespace {

// A participant like the economy: keeps gold under "_gold" and a tag under its own key.
class Wallet : public engine::Component, public ISerializable {
public:
    explicit Wallet(std::string k = "_gold") : key(std::move(k)) {}
    void OnSerialize(ISerializer& s) override {
        ++serialized;
        if (failSerialize) throw engine::InvalidOperationException("cannot write");
        s.Write(key, gold);
    }
    void OnDeserialize(ISerializer& s) override {
        ++deserialized;
        gold = s.Read<std::int32_t>(key, 100);
    }
    std::string key;
    int gold = 0;
    int serialized = 0, deserialized = 0;
    bool failSerialize = false;
};

class SerializableIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::KeyValueStore::OpenInMemory();
        engine::Store::Use(store);
        log = std::make_shared<engine::MemoryLogSink>();
        engine::Log::AddSink(log);
        record.Id = "economy";
        identity.SetData(&record);
        identity.AddSerializable(&wallet);
    }
    void TearDown() override {
        engine::Log::RemoveSink(log);
        engine::Store::Use(nullptr);
    }

    std::shared_ptr<engine::KeyValueStore> store;
    std::shared_ptr<engine::MemoryLogSink> log;
    SerializableData record;
    SerializableIdentity identity;
    Wallet wallet;
};

TEST_F(SerializableIdentityTest, TheFirstLoadOnAFreshStoreStartsFromDefaultsAndTheFirstSaveStores) {
    identity.OnEnable();
    EXPECT_EQ(store->GetString("economy_RESET"), "False");
    EXPECT_FALSE(store->HasKey("economy"));
    EXPECT_EQ(wallet.deserialized, 1);
    EXPECT_EQ(wallet.gold, 100);

    wallet.gold = 1500;
    identity.OnDisable();
    EXPECT_EQ(store->GetString("economy"), R"({"_gold":1500})");
}

TEST_F(SerializableIdentityTest, ATextStoredWithoutAFlagIsDeletedByTheFirstLoad) {
    store->SetString("economy", R"({"_gold":777})");
    identity.OnEnable();
    EXPECT_FALSE(store->HasKey("economy"));
    EXPECT_EQ(wallet.gold, 100);
    EXPECT_EQ(store->GetString("economy_RESET"), "False");
}

TEST_F(SerializableIdentityTest, TheResetFlagIsReadAsABooleanText) {
    struct Case {
        const char* flag;
        bool resets;
    };
    const Case cases[] = {
        {"False", false}, {"false", false}, {" False ", false}, {"\tFALSE\n", false},
        {"True", true},   {"tRuE", true},   {"  true", true},
    };
    for (const auto& c : cases) {
        store->SetString("economy", R"({"_gold":777})");
        store->SetString("economy_RESET", c.flag);
        identity.Load();
        EXPECT_EQ(wallet.gold, c.resets ? 100 : 777) << c.flag;
        EXPECT_EQ(store->HasKey("economy"), !c.resets) << c.flag;
        EXPECT_EQ(store->GetString("economy_RESET"), c.resets ? "False" : c.flag) << c.flag;
    }
}

TEST_F(SerializableIdentityTest, AFlagThatIsNoBooleanFailsBeforeAnythingIsRead) {
    for (const char* flag : {"0", "1", "yes", "", "False!"}) {
        store->SetString("economy", R"({"_gold":777})");
        store->DeleteKey("economy_UNREADABLE");
        store->SetString("economy_RESET", flag);
        wallet.deserialized = 0;
        EXPECT_THROW(identity.Load(), engine::FormatException) << flag;
        EXPECT_EQ(wallet.deserialized, 0) << flag;
        EXPECT_EQ(store->GetString("economy"), R"({"_gold":777})") << flag;
        // The unread record would be overwritten by the next save: it is set aside.
        EXPECT_EQ(store->GetString("economy_UNREADABLE"), R"({"_gold":777})") << flag;
    }
}

TEST_F(SerializableIdentityTest, StoredNumbersConvertAsTheParticipantReadsThem) {
    struct Case {
        const char* text;
        int gold;
    };
    const Case cases[] = {
        {R"({"_gold":1500})", 1500}, {R"({"_gold":2.5})", 2},  {R"({"_gold":3.5})", 4},
        {R"({"_gold":"12"})", 12},   {R"({"_gold":true})", 1}, {R"({"other":5})", 100},
        {"", 100},                   {"null", 100},
    };
    store->SetString("economy_RESET", "False");
    for (const auto& c : cases) {
        store->SetString("economy", c.text);
        identity.Load();
        EXPECT_EQ(wallet.gold, c.gold) << c.text;
    }
}

TEST_F(SerializableIdentityTest, AnIntegerSurvivesASaveAndALoad) {
    identity.OnEnable();
    for (int gold : {0, -1, 2147483647, -2147483647 - 1}) {
        wallet.gold = gold;
        identity.Save();
        wallet.gold = 5;
        identity.Load();
        EXPECT_EQ(wallet.gold, gold);
    }
}

TEST_F(SerializableIdentityTest, AStoredIntegerBeyond32BitsIsAnOverflowForTheParticipant) {
    store->SetString("economy_RESET", "False");
    store->SetString("economy", R"({"_gold":3000000000})");
    EXPECT_THROW(identity.Load(), engine::OverflowException);
    EXPECT_EQ(store->GetString("economy_UNREADABLE"), R"({"_gold":3000000000})");
    EXPECT_TRUE(log->Contains("economy_UNREADABLE"));
}

TEST_F(SerializableIdentityTest, AnUnreadableRecordIsKeptAsideBeforeAnySaveCanOverwriteIt) {
    const char* unreadable[] = {
        R"({"playerEconomy":{"$type":"Stranger, Elsewhere","IncomeMultiplierLevel":9},"_gold":99999})",
        R"({"_gold":99999)",
        R"([1,2,3])",
    };
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        identity.OnEnable();  // a first load: map now holds what the participants read
        record.Write("_gold", 42);
        store->SetString("economy", text);
        log->Clear();
        wallet.deserialized = 0;

        EXPECT_THROW(identity.OnEnable(), engine::FormatException);
        EXPECT_EQ(wallet.deserialized, 0);
        EXPECT_EQ(record.Read<std::int32_t>("_gold", 0), 42);  // the map keeps its content
        EXPECT_EQ(store->GetString("economy_UNREADABLE"), text);
        EXPECT_TRUE(log->Contains("economy_UNREADABLE"));

        wallet.gold = 7;
        identity.OnDisable();  // the next save stores the participants' state...
        EXPECT_EQ(store->GetString("economy"), R"({"_gold":7})");
        EXPECT_EQ(store->GetString("economy_UNREADABLE"), text);  // ...and the old text is still there
        store->DeleteKey("economy_RESET");
    }
}

TEST_F(SerializableIdentityTest, SavingWithoutParticipantsStoresTheMapUnchanged) {
    SerializableIdentity bare;
    bare.SetData(&record);
    record.Write("kept", 3);
    record.Write("_gold", 4);
    bare.Save();
    EXPECT_EQ(store->GetString("economy"), R"({"kept":3,"_gold":4})");
}

TEST_F(SerializableIdentityTest, IdentitiesSharingARecordShareOneMap) {
    SerializableIdentity second;
    Wallet cars("cars");
    second.SetData(&record);
    second.AddSerializable(&cars);
    identity.OnEnable();
    second.OnEnable();
    wallet.gold = 10;
    cars.gold = 20;
    identity.OnDisable();
    second.OnDisable();
    EXPECT_EQ(store->GetString("economy"), R"({"_gold":10,"cars":20})");
}

TEST_F(SerializableIdentityTest, AFailingParticipantStopsTheSave) {
    Wallet first("first"), later("later");
    SerializableIdentity chain;
    chain.SetData(&record);
    chain.AddSerializable(&first);
    chain.AddSerializable(&later);
    chain.Load();
    first.failSerialize = true;
    EXPECT_THROW(chain.Save(), engine::InvalidOperationException);
    EXPECT_EQ(later.serialized, 0);
    EXPECT_FALSE(store->HasKey("economy"));
}

TEST_F(SerializableIdentityTest, ADestroyedParticipantIsSkippedAndTheOthersStillSave) {
    auto gone = std::make_unique<Wallet>("gone");
    SerializableIdentity chain;
    chain.SetData(&record);
    chain.AddSerializable(gone.get());
    chain.AddSerializable(&wallet);
    chain.Load();
    gone.reset();
    wallet.gold = 55;
    chain.Save();
    EXPECT_EQ(store->GetString("economy"), R"({"_gold":55})");
    EXPECT_TRUE(log->Contains("participant 0 is missing"));
}

TEST_F(SerializableIdentityTest, PausingSavesAndResumingDoesNothing) {
    identity.OnEnable();
    wallet.gold = 9;
    identity.OnApplicationPause(false);
    EXPECT_FALSE(store->HasKey("economy"));
    identity.OnApplicationPause(true);
    EXPECT_EQ(store->GetString("economy"), R"({"_gold":9})");
}

TEST_F(SerializableIdentityTest, WithoutARecordLoadAndSaveDoNothingAndTheRestFails) {
    SerializableIdentity empty;
    Wallet w;
    empty.AddSerializable(&w);
    empty.OnEnable();
    empty.OnDisable();
    EXPECT_EQ(w.deserialized + w.serialized, 0);
    EXPECT_FALSE(empty.GetDataId().has_value());
    EXPECT_THROW(empty.ClearAllData(), engine::NullReferenceException);
    EXPECT_THROW(empty.Read<std::int32_t>("_gold", 0), engine::NullReferenceException);
    EXPECT_THROW(empty.Write("_gold", 1), engine::NullReferenceException);
}

TEST_F(SerializableIdentityTest, ClearAllDataDeletesTheTextAndReloadsDefaults) {
    identity.OnEnable();
    wallet.gold = 500;
    identity.Save();
    identity.ClearAllData();
    EXPECT_FALSE(store->HasKey("economy"));
    EXPECT_EQ(wallet.gold, 100);
    EXPECT_EQ(identity.Read<std::int32_t>("missing", -1), -1);
}

TEST_F(SerializableIdentityTest, ChangeDataIdGivesANewEmptyRecordAndLoadsIt) {
    store->SetString("garage_RESET", "False");
    store->SetString("garage", R"({"_gold":321})");
    identity.ChangeDataId("garage");
    EXPECT_EQ(identity.GetDataId(), "garage");
    EXPECT_EQ(wallet.gold, 321);
    EXPECT_EQ(record.Id, "economy");  // the old record is untouched
}

TEST(SerializableData, ANewRecordHasAGuidId) {
    SerializableData a, b;
    ASSERT_EQ(a.Id.size(), 36u);
    for (std::size_t i = 0; i < a.Id.size(); ++i) {
        const char c = a.Id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(c, '-');
        else EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << a.Id;
    }
    EXPECT_NE(a.Id, b.Id);
}

// The record outlives the process that wrote it: a child writes and saves, then is killed
// without any clean-up; the next process reads the record back.
TEST(SerializableDataAcrossProcesses, ARecordSavedByOneProcessIsReadByTheNext) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("core-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto path = dir / "store.db";

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        engine::Store::Use(engine::KeyValueStore::OpenFile(path));
        SerializableData data;
        data.Id = "economy";
        data.Write("_gold", 1500);
        data.Save();
        engine::Store::Get().Save();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::Store::Use(engine::KeyValueStore::OpenFile(path));
    SerializableData data;
    data.Id = "economy";
    data.Load();
    EXPECT_EQ(data.Read<std::int32_t>("_gold", 0), 1500);
    EXPECT_EQ(engine::Store::Get().GetString("economy"), R"({"_gold":1500})");
    engine::Store::Use(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brindlow::identity_test

/*
 * Follows a record through its whole life: a SerializableIdentity loads it from the key-value
 * store, lets its participants read from it, later lets them write to it and stores the text
 * again. Beside the record's key the store holds a "_RESET" flag that decides whether a load
 * starts empty, and "_UNREADABLE" keys for texts set aside before they could be lost. The fixture
 * joins an in-memory store, a log that can be searched, one record and one Wallet, so a test sets
 * stored texts, triggers a load or save and looks at all of these. The last test uses a file and a
 * second process instead.
 */
#include "core/SerializableIdentity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "core/UnreadableText.h"
#include "platform/log/Log.h"
#include "platform/storage/Store.h"

namespace brindlow::identity_test {
namespace {

// A participant like the economy: keeps gold under "_gold" and a tag under its own key.
class Wallet : public engine::Component, public ISerializable {
public:
    // The key can be chosen so that several wallets can share one record without overwriting each
    // other's entry.
    explicit Wallet(std::string k = "_gold") : key(std::move(k)) {}
    void OnSerialize(ISerializer& s) override {
        // Counted before the possible throw, so an attempt that fails is counted as well.
        ++serialized;
        if (failSerialize) throw engine::InvalidOperationException("cannot write");
        s.Write(key, gold);
    }
    void OnDeserialize(ISerializer& s) override {
        ++deserialized;
        // The default 100 differs from the initial gold of 0. A test can thus tell a wallet that
        // read a default from one that was never asked to read.
        gold = s.Read<std::int32_t>(key, 100);
    }
    std::string key;
    int gold = 0;
    int serialized = 0, deserialized = 0;
    bool failSerialize = false;
};

class SerializableIdentityTest : public ::testing::Test {
protected:
    // The store and the log are reached through static functions, so they are installed before any
    // test code runs. The record gets a fixed Id in place of its generated one, because the Id is
    // the key the tests look up in the store.
    void SetUp() override {
        store = engine::KeyValueStore::OpenInMemory();
        engine::Store::Use(store);
        log = std::make_shared<engine::MemoryLogSink>();
        engine::Log::AddSink(log);
        record.Id = "economy";
        identity.SetData(&record);
        identity.AddSerializable(&wallet);
    }
    // Undoes the global installation, so that the next test does not meet this test's sink or
    // store.
    void TearDown() override {
        engine::Log::RemoveSink(log);
        engine::Store::Use(nullptr);
    }

    // The texts kept aside for `key`, in the order they were kept.
    std::vector<std::string> KeptCopies(const std::string& key) const {
        std::vector<std::string> kept;
        // The first copy has no number, and later ones end in _2, _3 and so on up to
        // MaxUnreadableCopies. A missing key is passed over and does not end the search, and an
        // empty text counts as a copy if it is stored.
        for (int n = 1; n <= MaxUnreadableCopies; ++n) {
            const std::string copy = UnreadableKey(key) + (n == 1 ? "" : "_" + std::to_string(n));
            if (auto text = store->GetStoredText(copy)) kept.push_back(*text);
        }
        return kept;
    }

    std::shared_ptr<engine::KeyValueStore> store;
    std::shared_ptr<engine::MemoryLogSink> log;
    SerializableData record;
    SerializableIdentity identity;
    Wallet wallet;
};

TEST_F(SerializableIdentityTest, TheFirstLoadOnAFreshStoreStartsFromDefaultsAndTheFirstSaveStores) {
    // With no flag stored, this load counts as the first run. It writes the flag "False" but no
    // record, so the text appears in the store only once something is saved.
    identity.OnEnable();
    EXPECT_EQ(store->GetString("economy_RESET"), "False");
    EXPECT_FALSE(store->HasKey("economy"));
    EXPECT_EQ(wallet.deserialized, 1);
    EXPECT_EQ(wallet.gold, 100);

    wallet.gold = 1500;
    // OnDisable saves, as OnEnable loads.
    identity.OnDisable();
    EXPECT_EQ(store->GetString("economy"), R"({"_gold":1500})");
}

// The first load starts from an empty record even so, but what a player earned is not deleted
// unseen: the text is kept aside (once for the same text) and the log says where.
TEST_F(SerializableIdentityTest, ATextStoredWithoutAFlagIsKeptAsideAndLoggedBeforeTheFirstLoadDeletesIt) {
    // Both runs present the same text without a flag. The first makes a copy; the second finds
    // that copy, says so in the log and adds no other, which is why a single kept text is expected
    // both times.
    for (int run = 0; run < 2; ++run) {
        store->SetString("economy", R"({"_gold":777})");
        store->DeleteKey("economy_RESET");
        log->Clear();
        identity.OnEnable();
        EXPECT_FALSE(store->HasKey("economy"));
        EXPECT_EQ(wallet.gold, 100);
        EXPECT_EQ(store->GetString("economy_RESET"), "False");
        EXPECT_EQ(KeptCopies("economy"), std::vector<std::string>{R"({"_gold":777})"});
        EXPECT_TRUE(log->Contains(std::string("Record \"economy\" is stored without its reset flag ") +
                                  "\"economy_RESET\", so it starts empty as on a first run; its stored text " +
                                  (run == 0 ? "is kept" : "was kept already") + " under \"economy_UNREADABLE\""))
            << (log->Lines().empty() ? "" : log->Lines().back().text);
    }
}

TEST_F(SerializableIdentityTest, TheResetFlagIsReadAsABooleanText) {
    struct Case {
        const char* flag;
        bool resets;
    };
    // The flag is compared without regard to letter case or surrounding white space. "True"
    // deletes the record and becomes "False", so the reset happens once; a flag that already says
    // false is left exactly as written, spaces included.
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
    EXPECT_FALSE(store->HasKey("economy_UNREADABLE")) << "a flag that says True is obeyed without a copy";
}

// A flag that is no boolean cannot say "start again": the record it stands beside is kept
// and read, the flag becomes "False", and each different bad flag is kept aside once.
TEST_F(SerializableIdentityTest, AFlagThatIsNoBooleanIsKeptAsideAndTheRecordIsRead) {
    // "yes" comes twice and the empty text once, yet five copies are expected: the repeated one is
    // recognised, and the empty one counts as a text of its own.
    const char* flags[] = {"0", "1", "yes", "", "False!", "yes"};
    for (const char* flag : flags) {
        store->SetString("economy", R"({"_gold":777})");
        store->SetString("economy_RESET", flag);
        // Reset to 0 so that the 777 read in the previous round cannot make this one pass.
        wallet.gold = 0;
        identity.Load();
        EXPECT_EQ(wallet.gold, 777) << flag;
        EXPECT_EQ(store->GetString("economy"), R"({"_gold":777})") << flag;
        EXPECT_EQ(store->GetString("economy_RESET"), "False") << flag;
    }
    EXPECT_EQ(KeptCopies("economy_RESET"), (std::vector<std::string>{"0", "1", "yes", "", "False!"}));
    EXPECT_FALSE(store->HasKey("economy_UNREADABLE"));
    EXPECT_TRUE(log->Contains("\"economy_RESET\" is neither True nor False"));

    store->SetInt("economy_RESET", 1);  // a flag of the wrong kind is no boolean text either
    identity.Load();
    EXPECT_EQ(wallet.gold, 777);
    EXPECT_EQ(KeptCopies("economy_RESET").size(), 5u);  // "1" is kept already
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
    // Set once for the whole loop, since a load leaves a flag of "False" in place. Without it the
    // first load would start empty and delete the text.
    store->SetString("economy_RESET", "False");
    for (const auto& c : cases) {
        store->SetString("economy", c.text);
        identity.Load();
        EXPECT_EQ(wallet.gold, c.gold) << c.text;
    }
}

TEST_F(SerializableIdentityTest, AnIntegerSurvivesASaveAndALoad) {
    identity.OnEnable();
    // The smallest integer is written as -2147483647 - 1 because 2147483648 is too large for an
    // int literal, and the minus sign is applied after the literal.
    for (int gold : {0, -1, 2147483647, -2147483647 - 1}) {
        wallet.gold = gold;
        identity.Save();
        // A value that is not in the list, so the comparison passes only if the load really
        // replaced it.
        wallet.gold = 5;
        identity.Load();
        EXPECT_EQ(wallet.gold, gold);
    }
}

TEST_F(SerializableIdentityTest, AStoredIntegerBeyond32BitsIsUnreadableAndTheParticipantTakesItsDefault) {
    store->SetString("economy_RESET", "False");
    // 3000000000 is valid JSON and parses as a 64-bit number, so the failure arises when the
    // wallet asks for 32 bits, where 2147483647 is the limit. Even that late, the whole text is
    // kept aside.
    store->SetString("economy", R"({"_gold":3000000000})");
    identity.Load();
    EXPECT_EQ(wallet.gold, 100);
    EXPECT_EQ(store->GetString("economy_UNREADABLE"), R"({"_gold":3000000000})");
    EXPECT_TRUE(log->Contains("economy_UNREADABLE"));
    EXPECT_TRUE(log->Contains("Value was either too large or too small"));
}

// Whatever the stored text holds, the participants read (defaults where the text failed)
// and the game goes on; the text is kept aside before any save can overwrite it.
TEST_F(SerializableIdentityTest, AnUnreadableRecordIsKeptAsideAndDefaultsAreRead) {
    // The texts fail at different stages: an entry of unknown type, a missing closing brace, a
    // root that is no object, an entry that is not a number, and nesting beyond the reader's
    // bound. In the first one "_gold" is still readable, so the wallet gets 99999 there and its
    // default 100 in the others.
    const std::string unreadable[] = {
        R"({"playerEconomy":{"$type":"Stranger, Elsewhere","IncomeMultiplierLevel":9},"_gold":99999})",
        R"({"_gold":99999)",
        R"([1,2,3])",
        R"({"_gold":"lots"})",
        "{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"_gold\":5}",
    };
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text.substr(0, 80));
        // Writes the "False" flag, which is absent at the start of each round. Without it the text
        // stored next would be dropped as belonging to a first run and not read.
        identity.OnEnable();
        store->SetString("economy", text);
        // Frees the first place for copies, so that this round's text lands under the plain key
        // checked below and not under a numbered one.
        store->DeleteKey("economy_UNREADABLE");
        log->Clear();
        wallet.deserialized = 0;

        identity.OnEnable();
        EXPECT_GE(wallet.deserialized, 1);  // a second time when its entry was unreadable
        EXPECT_EQ(wallet.gold, text.starts_with(R"({"playerEconomy")") ? 99999 : 100);
        EXPECT_EQ(store->GetString("economy_UNREADABLE"), text);
        EXPECT_TRUE(log->Contains("could not be loaded whole"));

        wallet.gold = 7;
        identity.OnDisable();  // the next save stores the participants' state...
        EXPECT_EQ(store->GetString("economy").substr(0, 10), R"({"_gold":7)");
        EXPECT_EQ(store->GetString("economy_UNREADABLE"), text);  // ...and the old text is still there
        // Removing the flag puts the next round in the same starting position as this one.
        store->DeleteKey("economy_RESET");
    }
}

// A kept copy is never overwritten: a text seen again is not kept twice, a different one
// goes under the next number, and past the bound nothing more is written.
TEST_F(SerializableIdentityTest, KeptCopiesAreNeverOverwritten) {
    store->SetString("economy_RESET", "False");
    // Produces texts such as {"_gold":"1478x"}: sound JSON whose value is no integer, so the parse
    // succeeds and the wallet's read fails.
    auto loadUnreadable = [&](int gold) {
        store->SetString("economy", R"({"_gold":")" + std::to_string(gold) + "x\"}");
        identity.Load();
    };
    loadUnreadable(1478);
    loadUnreadable(1478);
    loadUnreadable(894);
    EXPECT_EQ(KeptCopies("economy"), (std::vector<std::string>{R"({"_gold":"1478x"})", R"({"_gold":"894x"})"}));
    EXPECT_EQ(store->GetString("economy_UNREADABLE_2"), R"({"_gold":"894x"})");

    // Two places are taken, so of these sixteen different texts the first fourteen fill the rest
    // and the last two find no place. The oldest copy must still be in front.
    for (int gold = 0; gold < MaxUnreadableCopies; ++gold) loadUnreadable(gold);
    const auto kept = KeptCopies("economy");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(MaxUnreadableCopies));
    EXPECT_EQ(kept.front(), R"({"_gold":"1478x"})");
    EXPECT_TRUE(log->Contains("is not kept: the 16 places for copies are taken"));
}

// One participant's unreadable entry costs it that entry alone: it takes the default there,
// keeps what else it reads, and the other participants read theirs.
TEST_F(SerializableIdentityTest, AnUnreadableEntryIsReplacedByItsDefaultAndNothingElseIsLost) {
    Wallet cars("cars");
    identity.AddSerializable(&cars);
    store->SetString("economy_RESET", "False");
    // The three entries cover a value its participant cannot read, one that reads well, and one
    // that no participant asks for. The third must survive the next save.
    const std::string text = R"({"_gold":"lots","cars":20,"other":[1]})";
    store->SetString("economy", text);
    identity.Load();
    EXPECT_EQ(wallet.gold, 100);
    EXPECT_EQ(cars.gold, 20);
    EXPECT_EQ(store->GetString("economy_UNREADABLE"), text);
    EXPECT_TRUE(log->Contains("cannot read entry \"_gold\""));
    identity.Save();
    // "_gold" now stands last: the unreadable entry was taken out of the map, so writing it again
    // adds it as new, while "cars" is replaced where it was.
    EXPECT_EQ(store->GetString("economy"), R"({"cars":20,"other":[1],"_gold":100})");
    // Cleared so that the empty log at the end speaks for the second load alone.
    log->Clear();
    identity.Load();  // readable now: nothing more is kept or logged
    EXPECT_EQ(KeptCopies("economy").size(), 1u);
    EXPECT_TRUE(log->Lines().empty());
}

// A participant that fails without a stored entry to blame has a fault of its own: that
// failure reaches the caller as before.
TEST_F(SerializableIdentityTest, AParticipantsOwnFailurePropagates) {
    // Throws without reading anything, so no stored entry can be the cause. The exception has the
    // type that engine code also uses, which shows that the type alone does not decide whether a
    // failure is absorbed.
    struct Broken : engine::Component, ISerializable {
        void OnSerialize(ISerializer&) override {}
        void OnDeserialize(ISerializer&) override { throw engine::InvalidOperationException("broken"); }
    } broken;
    SerializableIdentity chain;
    chain.SetData(&record);
    chain.AddSerializable(&broken);
    store->SetString("economy_RESET", "False");
    store->SetString("economy", R"({"_gold":5})");
    EXPECT_THROW(chain.Load(), engine::InvalidOperationException);
    // The stored text was readable, so no copy is made of it although the load failed.
    EXPECT_FALSE(store->HasKey("economy_UNREADABLE"));
}

TEST_F(SerializableIdentityTest, SavingWithoutParticipantsStoresTheMapUnchanged) {
    SerializableIdentity bare;
    bare.SetData(&record);
    // Written straight to the record and not through the identity. With no participant to add or
    // change entries, the text is the map in the order of these two writes.
    record.Write("kept", 3);
    record.Write("_gold", 4);
    bare.Save();
    EXPECT_EQ(store->GetString("economy"), R"({"kept":3,"_gold":4})");
}

// Each identity saves the whole shared map, not just its own participants' entries. The second
// save therefore stores "_gold" as well, written to the map by the first.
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
    // Participants are asked in the order they were added, so the failure of the first keeps the
    // later one from being called. The store is written after the last of them, so no half-filled
    // record reaches it.
    first.failSerialize = true;
    EXPECT_THROW(chain.Save(), engine::InvalidOperationException);
    EXPECT_EQ(later.serialized, 0);
    EXPECT_FALSE(store->HasKey("economy"));
}

TEST_F(SerializableIdentityTest, ADestroyedParticipantIsSkippedAndTheOthersStillSave) {
    // Held by a unique_ptr so that it can be destroyed after the load while the chain still has it
    // in its list.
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
    // The log gives the participant's position in the list, counted from zero, since the object
    // itself is gone.
    EXPECT_TRUE(log->Contains("participant 0 is missing"));
}

TEST_F(SerializableIdentityTest, PausingSavesAndResumingDoesNothing) {
    identity.OnEnable();
    wallet.gold = 9;
    // false stands for resuming, and nothing is stored then. Pausing with true saves like
    // OnDisable.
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
    // Neither count can fall below zero, so a sum of zero shows that the participant was neither
    // read nor written.
    EXPECT_EQ(w.deserialized + w.serialized, 0);
    // Without a record the Id is reported as absent, whereas the three calls below need the record
    // and throw.
    EXPECT_FALSE(empty.GetDataId().has_value());
    EXPECT_THROW(empty.ClearAllData(), engine::NullReferenceException);
    EXPECT_THROW(empty.Read<std::int32_t>("_gold", 0), engine::NullReferenceException);
    EXPECT_THROW(empty.Write("_gold", 1), engine::NullReferenceException);
}

TEST_F(SerializableIdentityTest, ClearAllDataDeletesTheTextAndReloadsDefaults) {
    identity.OnEnable();
    wallet.gold = 500;
    identity.Save();
    // Deleting the text is followed by a load, so the participant leaves its 500 and takes the
    // default 100 at once, without a separate call.
    identity.ClearAllData();
    EXPECT_FALSE(store->HasKey("economy"));
    EXPECT_EQ(wallet.gold, 100);
    // Read on the identity passes through to its record, and an absent key gives the caller's
    // fallback.
    EXPECT_EQ(identity.Read<std::int32_t>("missing", -1), -1);
}

TEST_F(SerializableIdentityTest, ChangeDataIdGivesANewEmptyRecordAndLoadsIt) {
    // The flag must be there before the change. Otherwise the load under the new Id would count as
    // a first run, and the wallet would get 100 in place of 321.
    store->SetString("garage_RESET", "False");
    store->SetString("garage", R"({"_gold":321})");
    identity.ChangeDataId("garage");
    EXPECT_EQ(identity.GetDataId(), "garage");
    EXPECT_EQ(wallet.gold, 321);
    EXPECT_EQ(record.Id, "economy");  // the old record is untouched
}

TEST(SerializableData, ANewRecordHasAGuidId) {
    SerializableData a, b;
    // 36 characters are 32 lower-case hexadecimal digits and 4 hyphens, the latter at positions 8,
    // 13, 18 and 23.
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
    // The process number in the name keeps test runs at the same time apart, and the directory is
    // removed first in case an earlier run left one with the same number.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("core-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto path = dir / "store.db";

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // Whatever happens, the child must not return to the test framework, or it would go on to run
    // tests as a second copy of the process.
    if (child == 0) {
        engine::Store::Use(engine::KeyValueStore::OpenFile(path));
        SerializableData data;
        data.Id = "economy";
        data.Write("_gold", 1500);
        data.Save();
        // The record's Save hands the text to the store, and this call has the store save it
        // before the kill. SIGKILL cannot be caught, so no destructor or exit handler gets a
        // chance to finish the work.
        engine::Store::Get().Save();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An end by signal is what the kill produces; a child that reached _exit would have ended
    // normally and would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));

    // Opened after the child has ended, so whatever is read here comes from the file and not from
    // memory shared with the child.
    engine::Store::Use(engine::KeyValueStore::OpenFile(path));
    SerializableData data;
    // A new record has a generated Id, so it needs the writer's Id to find the stored text.
    data.Id = "economy";
    data.Load();
    EXPECT_EQ(data.Read<std::int32_t>("_gold", 0), 1500);
    EXPECT_EQ(engine::Store::Get().GetString("economy"), R"({"_gold":1500})");
    // The store is taken out of use before its directory is deleted.
    engine::Store::Use(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brindlow::identity_test

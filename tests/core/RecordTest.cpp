/*
 * Checks how records are turned into JSON text and back, and how single stored values convert when
 * they are read. The structs below describe their members through Fields, which serves both
 * writing and reading, and the fixture registers three of them so that the "$type" text can be
 * matched to a C++ type. Writing goes from SerializableData through its map to text; reading goes
 * from RecordMap::Parse through Find and To, or through Read. The later tests give the parser
 * damaged, oversized and deeply nested texts, first to the strict form, which throws, and then to
 * the tolerant one, which drops single entries.
 */
#include "core/RecordMap.h"
#include "core/RecordTypes.h"
#include "core/SerializableData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace brindlow::record_test {
namespace {

using engine::Field;
using engine::Vector3;

// Never registered, because it appears just as an element inside a record: its text carries no
// "$type", and its type follows from the member that holds it.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    void Fields(engine::FieldVisitor& v) {
        Field(v, "point", point);
        Field(v, "normal", normal);
    }
};

// A record like the game's: fields in declaration order, then one computed property.
struct TestEconomy {
    int IncomeMultiplierLevel = 0;
    int CarParkLevel = 0;
    bool tutorial = false;
    std::string owner = "nobody";
    float ratio = 0.5f;
    std::vector<ContactPoint> contacts;
    // The order of these calls is the order of members in the text, and the names are the ones
    // matched on reading. Moving or renaming a line changes the stored form.
    void Fields(engine::FieldVisitor& v) {
        Field(v, "IncomeMultiplierLevel", IncomeMultiplierLevel);
        Field(v, "CarParkLevel", CarParkLevel);
        Field(v, "tutorial", tutorial);
        Field(v, "owner", owner);
        Field(v, "ratio", ratio);
        Field(v, "contacts", contacts);
    }
    // Adds a computed member after the fields when writing. It has no counterpart on reading, so a
    // stored "TotalLevels" of 99 has no effect on the record.
    void Properties(engine::FieldVisitor& v) const {
        int total = IncomeMultiplierLevel + CarParkLevel;
        v.Value("TotalLevels", total);
    }
};

struct OtherRecord {
    int value = 0;
    void Fields(engine::FieldVisitor& v) { Field(v, "value", value); }
};

// Left out of the registration below on purpose, so that tests can show what happens to a type
// without a stored name.
struct Unregistered {
    int value = 0;
    void Fields(engine::FieldVisitor& v) { Field(v, "value", value); }
};

// Wraps a vector so it can be written as the only member of a record.
struct VectorHolder {
    Vector3 v;
    void Fields(engine::FieldVisitor& visitor) { Field(visitor, "v", v); }
};

class RecordTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The registry is static and outlives it, so
    // types registered here stay known to each test.
    static void SetUpTestSuite() {
        RecordTypes::Register<TestEconomy>("TestEconomy", "Tests");
        RecordTypes::Register<OtherRecord>("OtherRecord", "Tests");
        RecordTypes::Register<VectorHolder>("VectorHolder", "Tests");
    }

    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // map. A text that gives no map is therefore recorded as a failure, and an empty map is
    // returned.
    static RecordMap Parse(const std::string& text) {
        auto map = RecordMap::Parse(text);
        EXPECT_TRUE(map.has_value()) << text;
        return map ? *map : RecordMap();
    }
};

TEST_F(RecordTest, TheRecordTextIsCompactAndInMapOrder) {
    SerializableData data;
    EXPECT_EQ(data.Data.ToText(), "{}");

    data.Write("_gold", 1500);
    EXPECT_EQ(data.Data.ToText(), R"({"_gold":1500})");

    data.Write("playerEconomy", TestEconomy{2, 1, true, "me", 0.1f, {}});
    data.Write("flag", false);
    data.Write("name", std::string("say \"hi\""));
    data.Write("_gold", 1350);  // rewritten: keeps its first place, one entry
    // A float is written with as few digits as are needed to read the same float back, so a third
    // becomes 0.33333334. The 0.00001 on the next line is a double and takes the exponent form
    // 1E-05.
    data.Write("ratio", 1.0f / 3.0f);
    data.Write("tiny", 0.00001);
    data.Write("none", RecordValue());
    // Eight writes leave seven entries, because the second "_gold" replaces the value of the
    // first. In the text it still comes before "playerEconomy".
    EXPECT_EQ(data.Data.size(), 7u);
    EXPECT_EQ(data.Data.ToText(),
              R"({"_gold":1350,"playerEconomy":{"$type":"TestEconomy, Tests","IncomeMultiplierLevel":2,)"
              R"("CarParkLevel":1,"tutorial":true,"owner":"me","ratio":0.1,"contacts":[],"TotalLevels":3},)"
              R"("flag":false,"name":"say \"hi\"","ratio":0.33333334,"tiny":1E-05,"none":null})");
}

TEST_F(RecordTest, VectorsCarryTheirPropertiesWithoutLoops) {
    struct Case {
        Vector3 v;
        const char* json;
    };
    // "normalized" is left out where it would repeat the vector it belongs to, as for (0,0,0) and
    // (1,0,0). For (0,0,2) it is (0,0,1), whose own normalized form is again itself, so the
    // nesting ends after one level. The last vector, 0.000001 long, is too short to be given a
    // direction: its normalized form is the zero vector, while its magnitude is still written.
    const Case cases[] = {
        {{0, 0, 0}, R"({"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0})"},
        {{1, 0, 0}, R"({"x":1.0,"y":0.0,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0})"},
        {{0, 0, 2},
         R"({"x":0.0,"y":0.0,"z":2.0,"normalized":{"x":0.0,"y":0.0,"z":1.0,"magnitude":1.0,"sqrMagnitude":1.0},)"
         R"("magnitude":2.0,"sqrMagnitude":4.0})"},
        {{0, -3, 4},
         R"({"x":0.0,"y":-3.0,"z":4.0,"normalized":{"x":0.0,"y":-0.6,"z":0.8,"magnitude":1.0,"sqrMagnitude":1.0},)"
         R"("magnitude":5.0,"sqrMagnitude":25.0})"},
        {{0.000001f, 0, 0},
         R"({"x":1E-06,"y":0.0,"z":0.0,"normalized":{"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0},)"
         R"("magnitude":1E-06,"sqrMagnitude":1E-12})"},
    };
    for (const auto& c : cases) {
        SerializableData data;
        data.Write("k", VectorHolder{c.v});
        EXPECT_EQ(data.Data.ToText(), std::string(R"({"k":{"$type":"VectorHolder, Tests","v":)") + c.json + "}}");
    }
}

TEST_F(RecordTest, ANormalizedChainStopsAtTheFirstRepeat) {
    // (1,1,1) normalizes to n1 (magnitude 0.99999994), whose normalized form n2 (magnitude
    // 1.0000001) normalizes back to n1: the loop rule leaves that third level out.
    SerializableData data;
    // Exact comparison of the text works here because the rounding is deterministic; the last
    // digits, 0.57735026 against 0.5773503, are what make the two levels count as different
    // vectors.
    data.Write("k", VectorHolder{{1, 1, 1}});
    EXPECT_EQ(data.Data.ToText(),
              R"({"k":{"$type":"VectorHolder, Tests","v":{"x":1.0,"y":1.0,"z":1.0,)"
              R"("normalized":{"x":0.57735026,"y":0.57735026,"z":0.57735026,)"
              R"("normalized":{"x":0.5773503,"y":0.5773503,"z":0.5773503,"magnitude":1.0000001,"sqrMagnitude":1.0000002},)"
              R"("magnitude":0.99999994,"sqrMagnitude":0.99999994},"magnitude":1.7320508,"sqrMagnitude":3.0}}})");
}

TEST_F(RecordTest, RecordsReadBackEqualWithVectorsFromXYZOnly) {
    SerializableData data;
    // The second normal, (0,1,0), has length one and the first, (0,0,2), has not, so the text
    // contains vectors both with and without a "normalized" member.
    TestEconomy economy{4, 2, true, "driver", 0.25f, {{{1, 2, 3}, {0, 0, 2}}, {{-1, 0.5f, 0}, {0, 1, 0}}}};
    data.Write("economy", economy);
    const RecordMap map = Parse(data.Data.ToText());
    const TestEconomy back = map.Find("economy")->To<TestEconomy>({});
    EXPECT_EQ(back.IncomeMultiplierLevel, 4);
    EXPECT_EQ(back.CarParkLevel, 2);
    EXPECT_TRUE(back.tutorial);
    EXPECT_EQ(back.owner, "driver");
    EXPECT_EQ(back.ratio, 0.25f);
    ASSERT_EQ(back.contacts.size(), 2u);
    EXPECT_EQ(back.contacts[0].point, Vector3(1, 2, 3));
    EXPECT_EQ(back.contacts[0].normal, Vector3(0, 0, 2));
    EXPECT_EQ(back.contacts[1].point, Vector3(-1, 0.5f, 0));
    // Writing the parsed map again gives the same text, so the derived vector members, which are
    // skipped on reading, are computed anew with the same result.
    EXPECT_EQ(map.ToText(), data.Data.ToText());
}

TEST_F(RecordTest, ReadingSkipsUnknownMembersAndKeepsDefaultsForMissingOnes) {
    // The entry mixes tolerated differences: extra white space, an unknown member with nested
    // content, a member name in lower case, and a point with z before x, a null "normalized" and
    // no y. The missing y stays 0, so the point becomes (7, 0, 9).
    const RecordMap map = Parse(R"( {
        "e" : { "$type" : "TestEconomy, Tests", "unknown" : [1, {"a": 2}], "carparklevel" : 3,
                "contacts" : [ { "point" : { "normalized" : null, "z" : 9, "x" : 7 } } ], "TotalLevels" : 99 }
    } )");
    const TestEconomy e = map.Find("e")->To<TestEconomy>({});
    EXPECT_EQ(e.IncomeMultiplierLevel, 0);
    EXPECT_EQ(e.CarParkLevel, 3);  // names match regardless of letter case
    EXPECT_EQ(e.owner, "nobody");
    EXPECT_EQ(e.ratio, 0.5f);
    ASSERT_EQ(e.contacts.size(), 1u);
    EXPECT_EQ(e.contacts[0].point, Vector3(7, 0, 9));
    EXPECT_EQ(e.contacts[0].normal, Vector3(0, 0, 0));
}

TEST_F(RecordTest, ParsedValuesTakeTheirKindsAndUntypedJsonIsRewrittenAsRead) {
    // The kind follows from how a number is written and how large it is. 9223372036854775807 is
    // the largest signed 64-bit value, 18446744073709551615 fits just the unsigned kind, and 1e3
    // is a decimal although it is whole, so it is written back as 1000.0. In "obj" the "$type"
    // stands second, so the object stays plain JSON and its unknown type name does no harm.
    const RecordMap map = Parse(
        "\n{ \"int\" : 12 , \"big\" : 9223372036854775807, \"huge\": 18446744073709551615, \"dec\" : 2.50, "
        "\"exp\" : 1e3, \"t\" : true, \"s\" : \"x\", \"n\" : null, "
        "\"obj\" : { \"b\" : 1, \"$type\" : \"Nowhere, Else\" }, \"arr\" : [ 1, [ ], { } ] }\t");
    using K = RecordValue::Kind;
    const std::pair<const char*, K> kinds[] = {
        {"int", K::Int64}, {"big", K::Int64}, {"huge", K::UInt64}, {"dec", K::Decimal}, {"exp", K::Decimal},
        {"t", K::Bool},    {"s", K::Text},    {"n", K::Null},      {"obj", K::Json},    {"arr", K::Json},
    };
    for (const auto& [key, kind] : kinds) EXPECT_EQ(map.Find(key)->kind(), kind) << key;
    EXPECT_EQ(map.ToText(),
              R"({"int":12,"big":9223372036854775807,"huge":18446744073709551615,"dec":2.5,"exp":1000.0,)"
              R"("t":true,"s":"x","n":null,"obj":{"b":1,"$type":"Nowhere, Else"},"arr":[1,[],{}]})");
}

TEST_F(RecordTest, NothingIsParsedFromEmptyTextOrNull) {
    // Blank text and null mean that there is no record, which is reported as an empty optional and
    // not as an error. Callers can tell this apart from the damaged texts in the next test.
    for (const char* text : {"", "   \n", "null", " null "}) EXPECT_FALSE(RecordMap::Parse(text).has_value()) << text;
}

TEST_F(RecordTest, MalformedTextsFailToParse) {
    // The first texts break JSON syntax or have a root that is not an object. The next three have
    // a "$type" as first member that names no registered type, lacks its second part or is no
    // string. The last two put a text and a fraction into an integer member: 1.5 is refused inside
    // a record, although a plain stored 2.5 converts to an integer.
    const char* texts[] = {
        "{",
        "{\"a\":1,}",
        "nonsense",
        "[1,2]",
        "5",
        "\"text\"",
        "{\"a\":{\"$type\":\"Nowhere, Else\",\"b\":1}}",
        "{\"a\":{\"$type\":\"TestEconomy\"}}",
        "{\"a\":{\"$type\":7}}",
        "{\"a\":{\"$type\":\"TestEconomy, Tests\",\"CarParkLevel\":\"three\"}}",
        "{\"a\":{\"$type\":\"TestEconomy, Tests\",\"CarParkLevel\":1.5}}",
    };
    for (const char* text : texts) EXPECT_THROW(RecordMap::Parse(text), engine::Exception) << text;
}

struct IntCase {
    const char* json;  // the stored value, as record text
    std::int32_t expected;
};

TEST_F(RecordTest, StoredValuesConvertToInt32) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. 2147483647.4
    // rounds down and just fits. Stored texts may have white space around the number and a leading
    // plus sign.
    const IntCase cases[] = {
        {"5", 5},          {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", 2147483647},
        {"2.5", 2},        {"3.5", 4},
        {"-2.5", -2},      {"0.5", 0},
        {"1.5", 2},        {"2147483647.4", 2147483647},
        {"1e3", 1000},     {"true", 1},
        {"false", 0},      {"\"42\"", 42},
        {"\" \\t-7 \"", -7}, {"\"+3\"", 3},
    };
    for (const auto& c : cases) {
        const RecordMap map = Parse(std::string("{\"k\":") + c.json + "}");
        // The fallback -99 is none of the expected results, so a conversion that quietly fell back
        // to it would be noticed.
        EXPECT_EQ(map.Find("k")->To<std::int32_t>(-99), c.expected) << c.json;
    }
}

// The exception type is given explicitly by the caller, and the key is printed on failure. The
// fallback 0 must not be returned: a stored value that cannot convert is an error, not an absent
// one.
template <class E>
void ExpectIntFailure(const RecordValue& value, const char* what) {
    EXPECT_THROW(value.To<std::int32_t>(0), E) << what;
}

TEST_F(RecordTest, ConversionsToInt32FailByKind) {
    // "decOver" is a tie between 2147483647 and 2147483648; the even one is chosen and lies one
    // past the limit, so it overflows. "frac" holds the text "4.0", and a text with a decimal
    // point is a format error, although stored numbers with fractions are rounded.
    const RecordMap map = Parse(R"({"over":3000000000,"under":-2147483649,"huge":18446744073709551615,)"
                                R"("decOver":2147483647.5,"textOver":"99999999999","frac":"4.0","word":"abc",)"
                                R"("empty":"","null":null,"obj":{"a":1},"arr":[1],)"
                                R"("rec":{"$type":"OtherRecord, Tests","value":1}})");
    for (const char* key : {"over", "under", "huge", "decOver", "textOver"})
        ExpectIntFailure<engine::OverflowException>(*map.Find(key), key);
    for (const char* key : {"frac", "word", "empty"}) ExpectIntFailure<engine::FormatException>(*map.Find(key), key);
    for (const char* key : {"null", "obj", "arr", "rec"})
        ExpectIntFailure<engine::InvalidCastException>(*map.Find(key), key);
}

TEST_F(RecordTest, ReadReturnsTheDefaultForAnAbsentKeyWithoutConverting) {
    SerializableData data;
    EXPECT_EQ(data.Read<std::int32_t>("missing", 17), 17);
    const TestEconomy fallback{9, 9, true, "fallback", 1.0f, {}};
    EXPECT_EQ(data.Read<TestEconomy>("missing", fallback).owner, "fallback");
    // Even an unregistered type: nothing is converted, so nothing can fail.
    EXPECT_EQ(data.Read<Unregistered>("missing", Unregistered{3}).value, 3);
}

TEST_F(RecordTest, RecordsReadAsThemselvesAndNullAsTheDefault) {
    SerializableData data;
    data.Write("mine", TestEconomy{1, 2, false, "x", 0, {}});
    data.Write("other", OtherRecord{5});
    data.Write("int", 5);
    data.Write("null", RecordValue());
    // Set places a ready-made value in the map, here an untyped object, so the loop below can show
    // that plain JSON is not taken for a record even though it is an object.
    data.Data.Set("json", RecordValue::Json(nlohmann::ordered_json::parse(R"({"a":1})")));

    EXPECT_EQ(data.Read<TestEconomy>("mine", {}).CarParkLevel, 2);
    // A stored null gives the caller's default when a record is asked for. The same null throws
    // when an integer is asked for, as the test of failing conversions shows.
    EXPECT_EQ(data.Read<TestEconomy>("null", TestEconomy{7, 0, false, "", 0, {}}).IncomeMultiplierLevel, 7);
    for (const char* key : {"other", "int", "json"})
        EXPECT_THROW(data.Read<TestEconomy>(key, {}), engine::InvalidCastException) << key;
    // The key exists, so a conversion is attempted. The missing registration is reported and not
    // the mismatch with the stored TestEconomy, which would be an InvalidCastException.
    EXPECT_THROW(data.Read<Unregistered>("mine", {}), engine::InvalidOperationException);
    EXPECT_THROW(data.Write("x", Unregistered{}), engine::InvalidOperationException);
}

TEST_F(RecordTest, RecordTypeNamesAreUniqueAndRegistrationIsRepeatable) {
    // Registering the same type under the same name again returns the existing entry, so suites
    // may repeat it freely.
    EXPECT_EQ(&RecordTypes::Register<TestEconomy>("TestEconomy", "Tests"), RecordTypes::Find<TestEconomy>());
    // One name cannot stand for two types, and the next line shows that one type cannot have two
    // names. Either would make the "$type" text ambiguous.
    EXPECT_THROW(RecordTypes::Register<Unregistered>("TestEconomy", "Tests"), engine::ArgumentException);
    EXPECT_THROW(RecordTypes::Register<TestEconomy>("Renamed", "Tests"), engine::ArgumentException);
    EXPECT_EQ(RecordTypes::FindByTypeText("TestEconomy, Tests"), RecordTypes::Find<TestEconomy>());
    // Anything after the second comma, such as a version, is ignored. The first two parts must
    // match exactly, including letter case, unlike the member names inside a record.
    EXPECT_EQ(RecordTypes::FindByTypeText("TestEconomy, Tests, Version=1.0.0.0"), RecordTypes::Find<TestEconomy>());
    EXPECT_EQ(RecordTypes::FindByTypeText("TestEconomy, Other"), nullptr);
    EXPECT_EQ(RecordTypes::FindByTypeText("testeconomy, Tests"), nullptr);
}

// A non-finite float never reaches a record through a reader: the writer names it, the
// reader refuses the entry that holds it, as it refuses a number no float can hold.
TEST_F(RecordTest, NonFiniteAndOversizedFloatsAreRefusedWhenRead) {
    SerializableData data;
    TestEconomy e;
    e.ratio = std::numeric_limits<float>::infinity();
    // Writing does not refuse infinity but stores it as the text "Infinity", so the refusal comes
    // when that text is parsed.
    data.Write("e", e);
    const std::string text = data.Data.ToText();
    EXPECT_NE(text.find(R"("ratio":"Infinity")"), std::string::npos) << text;
    EXPECT_THROW(RecordMap::Parse(text), engine::FormatException);

    // 1e39 and -3.5e38 are ordinary JSON numbers, but the largest float is about 3.4028235e38. The
    // last two texts place the bad value inside a vector, once within a list of contacts, so the
    // check has to reach nested members too.
    const char* refused[] = {
        R"({"e":{"$type":"TestEconomy, Tests","ratio":"NaN"}})",
        R"({"e":{"$type":"TestEconomy, Tests","ratio":"-Infinity"}})",
        R"({"e":{"$type":"TestEconomy, Tests","ratio":1e39}})",
        R"({"e":{"$type":"TestEconomy, Tests","contacts":[{"point":{"x":0,"y":"NaN","z":0}}]}})",
        R"({"k":{"$type":"VectorHolder, Tests","v":{"x":-3.5e38,"y":0,"z":0}}})",
    };
    for (const char* t : refused) EXPECT_THROW(RecordMap::Parse(t), engine::Exception) << t;
    // The largest float is a sound value, in the text the writer gives it.
    e.ratio = -std::numeric_limits<float>::max();
    data.Write("e", e);
    EXPECT_NE(data.Data.ToText().find(R"("ratio":-3.4028235E+38)"), std::string::npos) << data.Data.ToText();
    EXPECT_EQ(Parse(data.Data.ToText()).Find("e")->To<TestEconomy>({}).ratio, -std::numeric_limits<float>::max());
}

// A stored text is hostile: nesting far past any record's needs is refused by the bounded
// reader before anything recursive sees it, and no text crashes the parse.
TEST_F(RecordTest, DeeplyNestedTextsAreRefusedWithoutExhaustingTheStack) {
    // Builds depth openings followed directly by depth closings, with nothing in the centre,
    // inside an outer object. A depth of 3 with brackets gives {"a":[[[]]]}.
    auto nested = [](std::size_t depth, const std::string& open, const std::string& close) {
        std::string text = "{\"a\":";
        for (std::size_t i = 0; i < depth; ++i) text += open;
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text + "}";
    };
    const std::string texts[] = {
        nested(15000, "[", "]"),  // the fuzzer's finding: a value 15,000 deep (30 KB)
        nested(50000, "[", "]"),
        nested(20000, "{\"b\":", "}"),
        "{\"a\":" + std::string(50000, '{'),
    };
    for (const std::string& text : texts) {
        EXPECT_THROW(RecordMap::Parse(text), engine::FormatException) << text.substr(0, 20);
        // The tolerant form throws as well: nesting this deep condemns the whole text, so it is
        // not treated as one bad entry to be left out. Twenty characters of the text are enough to
        // identify a failing case.
        std::vector<std::string> refused;
        EXPECT_THROW(RecordMap::Parse(text, refused), engine::FormatException) << text.substr(0, 20);
    }
}

// The reader that a record's load uses: entries it cannot read are left out and named, the
// others are read as ever.
TEST_F(RecordTest, TheTolerantParseLeavesOutOnlyTheEntriesItCannotRead) {
    std::vector<std::string> refused;
    const auto map = RecordMap::Parse(
        R"({"_gold":1478,"bad":{"$type":"Nowhere, Else"},"e":{"$type":"TestEconomy, Tests","ratio":"NaN"},)"
        R"("good":{"$type":"TestEconomy, Tests","CarParkLevel":2},"json":[1,2]})",
        refused);
    ASSERT_TRUE(map.has_value());
    // The readable entries keep their order, with the gaps closed. "good" was stored with one
    // member and comes back whole, its defaults filled in and "TotalLevels" computed as 0 + 2.
    EXPECT_EQ(map->ToText(),
              R"({"_gold":1478,"good":{"$type":"TestEconomy, Tests","IncomeMultiplierLevel":0,"CarParkLevel":2,)"
              R"("tutorial":false,"owner":"nobody","ratio":0.5,"contacts":[],"TotalLevels":2},"json":[1,2]})");
    // The refusals are listed in the order of the text. "bad" fails because its type is unknown,
    // "e" because of one member, and the message for "e" names that member.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("\"bad\""), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("\"e\""), std::string::npos) << refused[1];
    EXPECT_NE(refused[1].find("'ratio' is not a finite number"), std::string::npos) << refused[1];
}

}  // namespace
}  // namespace brindlow::record_test

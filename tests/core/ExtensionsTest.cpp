/*
 * Compares the results of small helpers for numbers, colours, vectors, strings, lists, graphics
 * and touch input with values worked out beforehand. The helpers that use chance are tested
 * against engine::Random, whose state is shared: a test seeds it, makes the expected draws by
 * hand, seeds it again with the same number and then calls the helper. The touch query needs a
 * scene, so PointerOverUiTest builds a canvas with one image and an event system. Its test feeds
 * input, runs one frame and only then asks the question.
 */
#include "core/CollectionExtensions.h"
#include "core/ColorExtensions.h"
#include "core/EventSystemExtensions.h"
#include "core/FloatExtensions.h"
#include "core/GraphicExtensions.h"
#include "core/StringExtensions.h"
#include "core/VectorExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <list>
#include <numeric>

#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace brindlow {
namespace {

using engine::Vector3;

TEST(FloatExtensions, FixFloatingPointKeepsFiveDecimalsWithHalvesToEven) {
    struct Case {
        float value, expected;
    };
    // Each value is scaled by 100000, rounded to an integer and scaled back. 0.000005 becomes 0.5
    // and rounds to the even 0, 0.000015 becomes 1.5 and rounds to 2, and 0.000025 becomes 2.5 and
    // also rounds to 2. The last case, 21474.8, scales to about 2147480000, just under the largest
    // 32-bit integer.
    const Case cases[] = {
        {0.123456f, 0.12346f}, {0.000005f, 0.0f},  {0.000015f, 0.00002f}, {-0.000015f, -0.00002f},
        {0.000025f, 0.00002f}, {1.0f, 1.0f},       {-0.123454f, -0.12345f}, {21474.8f, 21474.8f},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatExtensions::FixFloatingPoint(c.value), c.expected) << c.value;
}

TEST(FloatExtensions, FixFloatingPointSaturatesBeyondItsRange) {
    // 1e9 scaled by 100000 is 1e14, far outside a 32-bit integer, so the result is that integer's
    // limit divided by 100000, about 21474.84, and not the input. The negative side ends at its
    // own limit in the same way, and NaN gives 0.
    EXPECT_EQ(FloatExtensions::FixFloatingPoint(1e9f), 2147483647.0f / 100000.0f);
    EXPECT_EQ(FloatExtensions::FixFloatingPoint(-1e9f), -2147483648.0f / 100000.0f);
    EXPECT_EQ(FloatExtensions::FixFloatingPoint(std::nanf("")), 0.0f);
}

TEST(FloatExtensions, RemapMapsTheAspectRangeOntoTheGridSpacing) {
    struct Case {
        float value, expected;
    };
    // The map is linear and not clamped. 0.625 lies halfway between 0.45 and 0.8 and gives 90,
    // halfway between 120 and 60. 0.1 lies one whole span of 0.35 below the start, so it gives 120
    // + 60 = 180, and 1.15 lies one span above the end and gives 0.
    const Case cases[] = {{0.45f, 120.0f}, {0.8f, 60.0f}, {0.625f, 90.0f}, {0.1f, 180.0f}, {1.15f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(FloatExtensions::Remap(c.value, 0.45f, 0.8f, 120.0f, 60.0f), c.expected, 1e-3f) << c.value;
    // Both ends are compared exactly, unlike the cases above, which allow 1e-3: an end of the
    // input range must give the end of the output range without rounding error.
    EXPECT_EQ(FloatExtensions::Remap(0.45f, 0.45f, 0.8f, 120.0f, 60.0f), 120.0f);
    EXPECT_EQ(FloatExtensions::Remap(0.8f, 0.45f, 0.8f, 120.0f, 60.0f), 60.0f);
    EXPECT_GT(FloatExtensions::Remap(0.3f, 0.45f, 0.8f, 120.0f, 60.0f), 120.0f);
    EXPECT_LT(FloatExtensions::Remap(0.9f, 0.45f, 0.8f, 120.0f, 60.0f), 60.0f);
    // An input range of zero width divides 0 by 0, so the result is NaN and not one of the output
    // ends.
    EXPECT_TRUE(std::isnan(FloatExtensions::Remap(0.5f, 0.5f, 0.5f, 1.0f, 2.0f)));
}

TEST(ColorExtensions, FixFloatingPointLeavesAlpha) {
    // Red and alpha start from the same 0.123456, so the test tells a rounded channel from one
    // that is passed through.
    const engine::Color c = ColorExtensions::FixFloatingPoint({0.123456f, 0.000015f, 1.0f, 0.123456f});
    EXPECT_EQ(c.r, 0.12346f);
    EXPECT_EQ(c.g, 0.00002f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 0.123456f);
}

TEST(VectorExtensions, ComponentHelpersReturnNewVectors) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(VectorExtensions::WithX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(VectorExtensions::WithY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(VectorExtensions::WithZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(VectorExtensions::AddX(v, 1), Vector3(2, 2, 3));
    EXPECT_EQ(VectorExtensions::AddY(v, 1), Vector3(1, 3, 3));
    EXPECT_EQ(VectorExtensions::AddZ(v, 1), Vector3(1, 2, 4));
    EXPECT_EQ(VectorExtensions::Plus(v, {1, 1, 1}), Vector3(2, 3, 4));
    EXPECT_EQ(VectorExtensions::Minus(v, {1, 1, 1}), Vector3(0, 1, 2));
    EXPECT_EQ(VectorExtensions::Multiply(v, 2), Vector3(2, 4, 6));
    EXPECT_EQ(VectorExtensions::Divide(v, 2), Vector3(0.5f, 1, 1.5f));
    // The difference is (3, 4, 0), so the distance is exactly 5 and can be compared without a
    // tolerance.
    EXPECT_EQ(VectorExtensions::DistanceBetween({1, 2, 3}, {4, 6, 3}), 5.0f);
    // Every component is mapped with its own ranges: x 5 in 0..10 gives 0.5 in 0..1, y 0 gives the
    // start 100, and z 1 in 0..2 gives 0, the middle of -1..1.
    EXPECT_EQ(VectorExtensions::Remap({5, 0, 1}, {0, 0, 0}, {10, 10, 2}, {0, 100, -1}, {1, 200, 1}),
              Vector3(0.5f, 100, 0));
    // Division by zero follows floating-point rules and yields infinity; the helper does not
    // throw.
    EXPECT_TRUE(std::isinf(VectorExtensions::Divide(v, 0).x));
    EXPECT_EQ(v, Vector3(1, 2, 3));
}

TEST(VectorExtensions, ClampTestsMinFirst) {
    struct Case {
        float x, min, max, expected;
    };
    const Case cases[] = {
        {-5, 0, 10, 0}, {15, 0, 10, 10}, {5, 0, 10, 5},
        // min above max: below min gives min, above both gives max, between gives max
        {1, 5, 2, 5},   {9, 5, 2, 2},    {3, 5, 2, 5},
    };
    // The sevens in the other two components show that clamping one component leaves its
    // neighbours alone, even where 7 lies outside the range being tested.
    for (const auto& c : cases) {
        EXPECT_EQ(VectorExtensions::ClampX({c.x, 7, 7}, c.min, c.max), Vector3(c.expected, 7, 7));
        EXPECT_EQ(VectorExtensions::ClampY({7, c.x, 7}, c.min, c.max), Vector3(7, c.expected, 7));
        EXPECT_EQ(VectorExtensions::ClampZ({7, 7, c.x}, c.min, c.max), Vector3(7, 7, c.expected));
    }
}

TEST(StringExtensions, IndentAppendsOneTabPerUnit) {
    std::string sb = "a";
    // The address is compared because Indent returns the very string it was given, so that calls
    // can be chained without a copy.
    EXPECT_EQ(&StringExtensions::Indent(sb, 0), &sb);
    EXPECT_EQ(sb, "a");
    // A negative count appends nothing and removes nothing.
    StringExtensions::Indent(sb, -2);
    EXPECT_EQ(sb, "a");
    StringExtensions::Indent(sb, 3);
    EXPECT_EQ(sb, "a\t\t\t");
}

TEST(CollectionExtensions, ShuffleSwapsEachPositionWithARandomLaterOne) {
    // Replays the same draws by hand: for k in [0, n-2], j = Range(k, n), swap(k, j).
    std::vector<int> list(8);
    std::iota(list.begin(), list.end(), 0);
    std::vector<int> expected = list;
    engine::Random::InitState(1234);
    // Range leaves out its upper bound, so j runs from k to 7 and may equal k, in which case the
    // element stays where it is. A replay that drew from 0 instead of k would give another
    // permutation.
    for (int k = 0; k < 7; ++k) std::swap(expected[static_cast<std::size_t>(k)],
                                          expected[static_cast<std::size_t>(engine::Random::Range(k, 8))]);
    // The draw that follows the seven swaps acts as a fingerprint of the generator's state. The
    // same draw after Shuffle matches it if Shuffle consumed the same numbers.
    const int after = engine::Random::Range(0, 1000000);

    engine::Random::InitState(1234);
    CollectionExtensions::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(engine::Random::Range(0, 1000000), after);  // exactly n - 1 draws

    std::array<int, 8> array{};
    std::iota(array.begin(), array.end(), 0);
    // Seeding again gives the array the same draws as the vector, so both containers must end in
    // the same order.
    engine::Random::InitState(1234);
    CollectionExtensions::Shuffle(array);
    EXPECT_TRUE(std::equal(array.begin(), array.end(), expected.begin()));
}

TEST(CollectionExtensions, ShuffleOfFewerThanTwoElementsDrawsNothing) {
    for (std::size_t n : {0u, 1u}) {
        std::vector<int> list(n, 42);
        engine::Random::InitState(99);
        // Records what the seed yields first. Were Shuffle to draw even once for zero or one
        // element, the later draw would be the second number of the sequence.
        const int first = engine::Random::Range(0, 1000000);
        engine::Random::InitState(99);
        CollectionExtensions::Shuffle(list);
        EXPECT_EQ(list, std::vector<int>(n, 42));
        EXPECT_EQ(engine::Random::Range(0, 1000000), first);
    }
}

TEST(CollectionExtensions, RemoveAtFastMovesTheLastElementIntoTheGap) {
    struct Case {
        int index;
        std::vector<std::string> expected;
    };
    // Order is given up for speed: removing index 0 of a, b, c, d puts d in front and moves
    // nothing else. Removing index 3, the last element, just shortens the list.
    const Case cases[] = {
        {0, {"d", "b", "c"}},
        {1, {"a", "d", "c"}},
        {3, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list{"a", "b", "c", "d"};
        CollectionExtensions::RemoveAtFast(list, c.index);
        EXPECT_EQ(list, c.expected) << c.index;
    }
    std::vector<int> one{1};
    // For one element, index 1 equals the size and is already out of range; an empty list has no
    // valid index, so 0 fails as well.
    EXPECT_THROW(CollectionExtensions::RemoveAtFast(one, 1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(CollectionExtensions::RemoveAtFast(one, -1), engine::ArgumentOutOfRangeException);
    std::vector<int> none;
    EXPECT_THROW(CollectionExtensions::RemoveAtFast(none, 0), engine::ArgumentOutOfRangeException);
}

TEST(CollectionExtensions, GetRandomElementPicksFromTheWholeListAndFailsWhenEmpty) {
    std::vector<int> list{10, 20, 30};
    engine::Random::InitState(7);
    std::vector<int> expected;
    // Each pick is expected to use exactly one draw from 0 up to but not including 3. With an
    // extra draw the two sequences would drift apart within the twenty picks.
    for (int i = 0; i < 20; ++i) expected.push_back(list[static_cast<std::size_t>(engine::Random::Range(0, 3))]);
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CollectionExtensions::GetRandomElement(list), expected[static_cast<std::size_t>(i)]);

    std::vector<int> empty;
    EXPECT_THROW(CollectionExtensions::GetRandomElement(empty), engine::ArgumentOutOfRangeException);
}

TEST(CollectionExtensions, ToListAndAddMakeNewLists) {
    const std::list<int> source{3, 1, 2};
    EXPECT_EQ(CollectionExtensions::ToList(source), (std::vector<int>{3, 1, 2}));
    const std::vector<int> arr{1, 2};
    EXPECT_EQ(CollectionExtensions::Add(arr, 3), (std::vector<int>{1, 2, 3}));
    // The source array still has two elements, which shows that Add built its result in a new
    // vector.
    EXPECT_EQ(arr, (std::vector<int>{1, 2}));
}

TEST(GraphicExtensions, SetAlphaReplacesOnlyTheAlpha) {
    engine::GameObject label("Label");
    auto& image = label.AddComponent<engine::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    GraphicExtensions::SetAlpha(&image, 0.25f);
    EXPECT_EQ(image.color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    // A null graphic is reported as an engine exception, so callers can catch it.
    EXPECT_THROW(GraphicExtensions::SetAlpha(nullptr, 0.5f), engine::NullReferenceException);
}

// One image covering the lower half of the 1080 x 1920 canvas, and an event system.
class PointerOverUiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::UI::Install();
        engine::Screen::Reset();
        MakeScene();
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& panel = engine::GameObject::Create("Panel", &canvas.transform());
        auto& rect = panel.AddComponent<engine::RectTransform>();
        // The anchors span the full width and the lower half of the height, so on a canvas 1920
        // high the panel reaches from y 0 to 960. The test points follow from this: y 400 is on
        // the panel and y 1500 is above it.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 0.5f});
        panel.AddComponent<engine::Image>();
        eventSystem = &engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    }
    // Set by SetUp and not owned here; it points to a component of an object created for the
    // scene.
    engine::EventSystem* eventSystem = nullptr;
};

TEST_F(PointerOverUiTest, AsksAboutTheFirstTouchOnly) {
    using engine::TouchPhase;
    struct Case {
        const char* what;
        bool mouseOverUi;
        std::vector<engine::Touch> touches;
        bool over;
    };
    // The mouse and the second finger are placed to contradict the first finger. In the third case
    // both the mouse and finger 5 are on the panel, yet the answer is false because finger 4,
    // first in the list, is above it.
    const Case cases[] = {
        {"no finger, the mouse over the panel", true, {}, false},
        {"first finger on the panel", false, {{4, {540, 400}, TouchPhase::Began}}, true},
        {"first finger above the panel, second on it", true,
         {{4, {540, 1500}, TouchPhase::Stationary}, {5, {540, 400}, TouchPhase::Began}}, false},
        {"first finger held on the panel beside another", false,
         {{4, {540, 400}, TouchPhase::Stationary}, {5, {540, 1500}, TouchPhase::Began}}, true},
    };
    for (const auto& c : cases) {
        // The fed pointer and touches are followed by one frame before the question is asked, so
        // the answer reflects this case and not the one before it.
        engine::Input::FeedPointer(false, {540, c.mouseOverUi ? 400.0f : 1500.0f});
        engine::Input::FeedTouches(c.touches);
        Frames(1);
        EXPECT_EQ(EventSystemExtensions::IsPointerOverUiElementMultiPlatform(eventSystem), c.over) << c.what;
    }
    // The fingers of the last case are still down, so the query needs the event system and fails
    // on null.
    EXPECT_THROW(EventSystemExtensions::IsPointerOverUiElementMultiPlatform(nullptr), engine::NullReferenceException)
        << "a finger is down and there is no event system";
    // Without a finger the answer is false before the event system is needed, so null is accepted
    // here.
    engine::Input::FeedTouches({});
    Frames(1);
    EXPECT_FALSE(EventSystemExtensions::IsPointerOverUiElementMultiPlatform(nullptr));
}

}  // namespace
}  // namespace brindlow

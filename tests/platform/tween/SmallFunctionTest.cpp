// The callable that tween callbacks, getters and setters are kept in: captures live exactly
// as long as the callable that holds them, moves hand them over without copying, small ones
// stay off the heap, and a callback that kills and starts tweens leaves nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/object/GameObject.h"
#include "platform/tween/SmallFunction.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using engine::SmallFunction;
using engine::Tween;

// Counts the copies of a capture alive, and how many were made by copying.
struct Tracker {
    static inline int alive = 0;
    static inline int copies = 0;
    Tracker() { ++alive; }
    Tracker(const Tracker&) {
        ++alive;
        ++copies;
    }
    Tracker(Tracker&&) noexcept { ++alive; }
    ~Tracker() { --alive; }
};

class SmallFunctionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracker::alive = 0;
        Tracker::copies = 0;
    }
};

// A capture of about the size of an obstacle's restart (an object, a handle and a number)
// and one far past the room kept in place.
struct Sizes {
    const char* name;
    bool large;
};

class SmallFunctionSizes : public SmallFunctionTest, public ::testing::WithParamInterface<Sizes> {
protected:
    SmallFunction<int(int)> Make(int base) const {
        if (GetParam().large) {
            std::array<int, 64> pad{};
            pad[63] = base;
            return [t = Tracker(), pad](int x) { return pad[63] + x; };
        }
        return [t = Tracker(), base, self = this](int x) { return base + x + (self ? 0 : 1); };
    }
};

TEST_P(SmallFunctionSizes, CapturesLiveAsLongAsTheirHolderAndMoveWithoutCopies) {
    {
        SmallFunction<int(int)> f = Make(10);
        EXPECT_EQ(Tracker::alive, 1);
        EXPECT_EQ(f(5), 15);

        SmallFunction<int(int)> g = std::move(f);
        EXPECT_FALSE(f);
        ASSERT_TRUE(g);
        EXPECT_EQ(g(1), 11);
        EXPECT_EQ(Tracker::alive, 1);

        SmallFunction<int(int)> h = Make(20);
        EXPECT_EQ(Tracker::alive, 2);
        h = std::move(g);  // the capture h held goes
        EXPECT_EQ(Tracker::alive, 1);
        EXPECT_EQ(h(0), 10);
        h = std::move(h);
        EXPECT_EQ(h(0), 10);

        h = nullptr;
        EXPECT_EQ(Tracker::alive, 0);
        EXPECT_FALSE(h);
        EXPECT_THROW(h(0), std::bad_function_call);

        SmallFunction<int(int)> kept = Make(30);
    }
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(Tracker::copies, 0);
}

INSTANTIATE_TEST_SUITE_P(Captures, SmallFunctionSizes,
                         ::testing::Values(Sizes{"inPlace", false}, Sizes{"onHeap", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Where a callable runs tells where its captures are kept.
template <std::size_t Bytes>
struct WhereAmI {
    const void** seen;
    std::array<char, Bytes - sizeof(const void**)> pad{};
    void operator()() const { *seen = this; }
};

template <class F>
bool KeptInside(const F& holder, const void* seen) {
    const auto* begin = reinterpret_cast<const unsigned char*>(&holder);
    const auto* at = static_cast<const unsigned char*>(seen);
    return at >= begin && at < begin + sizeof holder;
}

TEST_F(SmallFunctionTest, CapturesUpToTheRoomKeptInPlaceStayInsideThroughMoves) {
    const void* seen = nullptr;
    SmallFunction<void()> f = WhereAmI<48>{&seen};
    f();
    EXPECT_TRUE(KeptInside(f, seen));
    SmallFunction<void()> g = std::move(f);
    g();
    EXPECT_TRUE(KeptInside(g, seen)) << "a move carries the captures into the new holder";

    SmallFunction<void()> big = WhereAmI<56>{&seen};
    big();
    EXPECT_FALSE(KeptInside(big, seen)) << "past the room, captures are kept on the heap";
}

TEST_F(SmallFunctionTest, EmptyFunctionsAndNullPointersMakeEmptyCallables) {
    std::function<void()> none;
    void (*nothing)() = nullptr;
    EXPECT_FALSE(SmallFunction<void()>(none));
    EXPECT_FALSE(SmallFunction<void()>(nothing));
    EXPECT_FALSE(SmallFunction<void()>(nullptr));
    int calls = 0;
    std::function<void()> some = [&calls] { ++calls; };
    SmallFunction<void()> f(some);
    ASSERT_TRUE(f);
    f();
    EXPECT_EQ(calls, 1);
}

class TweenCallbackTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tracker::alive = 0;
        Tween::Install();
        MakeScene();
        target = &engine::GameObject::Create("Target").transform();
    }
    engine::Transform* target = nullptr;
};

// The pattern of an obstacle's motion: each end kills the id and starts the next phase, whose
// callback holds the same kind of capture. Killing the chain, and clearing the library, drops
// every capture exactly once.
TEST_F(TweenCallbackTest, ACallbackThatKillsAndStartsTweensLeavesNoCaptureBehind) {
    const int id = 7;
    int phases = 0;
    std::function<void(int)> phase = [&](int n) {
        Tween::Kill(id);
        Tween::MoveLocalY(*target, static_cast<float>(n % 2), 0.1f)
            .SetId(id)
            .OnComplete([&phase, &phases, n, t = Tracker()] {
                ++phases;
                phase(n + 1);
            })
            .OnKill([t = Tracker()] {});
    };
    phase(0);
    Frames(30);
    EXPECT_GE(phases, 3);
    EXPECT_EQ(Tracker::alive, 2) << "the running phase's two callbacks";
    EXPECT_EQ(Tween::Kill(id), 1);
    EXPECT_EQ(Tracker::alive, 0);

    phase(0);
    Tween::Clear();
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace

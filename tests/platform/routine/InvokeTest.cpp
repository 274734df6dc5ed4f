/*
 * Runs the named delayed calls of Invoke against real frames of 1/60 s. A test schedules a method
 * by name on a Menu, steps frames through the fixture, and then reads gCalls, where StartGame
 * leaves the object's name. Names are looked up in a table filled while the program's globals are
 * initialised, so the lookups work before a test body runs. The shared list is emptied in SetUp,
 * because it would otherwise carry calls from one test to the next.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/routine/Invoke.h"
#include "platform/routine/Routine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

class Menu : public Component {
    ENGINE_TYPE(Menu)
public:
    void StartGame() { gCalls.push_back(name() + " StartGame"); }
    void Boom() { throw InvalidOperationException("menu broke"); }
    // The flag is cleared before the call is scheduled, so one request gives one call even though
    // Update runs again in later frames.
    void Update() override {
        if (invokeFromUpdate) {
            invokeFromUpdate = false;
            Invoke(*this, "StartGame", 0.0f);
        }
    }
    bool invokeFromUpdate = false;
};

class FancyMenu : public Menu {
    ENGINE_TYPE(FancyMenu)
};

// Registration happens as a side effect of initialising this constant. The && stops at the first
// name that cannot be registered, which leaves the constant false.
const bool registered = InvokeTable<Menu>::Register("StartGame", &Menu::StartGame) &&
                        InvokeTable<Menu>::Register("Boom", &Menu::Boom);

class InvokeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Routines::Install();
        MakeScene();
        gCalls.clear();
        menu = &GameObject::Create("Menu").AddComponent<Menu>();
        menu->SetName("menu");
    }
    Menu* menu = nullptr;
};

// The frame count is delay / timeScale * 60, so 0.3 s at scale 0.2 takes 1.5 real seconds, or 90
// frames. A zero delay still needs one frame.
struct DelayCase {
    float timeScale;
    float delay;
    int frames;  // real frames of 1/60 s until the call
};
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "scale " << c.timeScale << ", delay " << c.delay << " s, " << c.frames << " frames";
}

class InvokeDelayTest : public InvokeTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelayTest, CallsTheNamedMethodAfterTheScaledDelay) {
    ASSERT_TRUE(registered);
    Time::setTimeScale(GetParam().timeScale);
    Invoke(*menu, "StartGame", GetParam().delay);
    EXPECT_TRUE(IsInvoking(*menu, "StartGame"));
    // For the zero delay this is Frames(0), so the check below only shows that Invoke did not call
    // the method itself.
    Frames(GetParam().frames - 1);
    EXPECT_TRUE(gCalls.empty());
    Frames(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"menu StartGame"});
    EXPECT_FALSE(IsInvoking(*menu));
    // The further frames show that the call does not repeat.
    Frames(30);
    EXPECT_EQ(gCalls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelayTest,
                         ::testing::Values(DelayCase{1.0f, 0.3f, 18}, DelayCase{1.0f, 0.2f, 12},
                                           DelayCase{0.2f, 0.3f, 90}, DelayCase{1.0f, 0.0f, 1}));

// One frame covers both the Update that schedules and the call itself, so due calls have to be run
// after Update within a frame.
TEST_F(InvokeTest, AZeroDelayFromUpdateRunsInTheSameFrame) {
    menu->invokeFromUpdate = true;
    Frames(1);
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(InvokeTest, RunsWhileTheObjectIsInactive) {
    Invoke(*menu, "StartGame", 0.1f);
    // Deactivation stops routines but leaves delayed calls pending.
    menu->gameObject().SetActive(false);
    Frames(6);
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(InvokeTest, IsDroppedWhenTheObjectIsDestroyed) {
    Invoke(*menu, "StartGame", 0.1f);
    World::Destroy(&menu->gameObject());
    Frames(12);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(InvokeTest, CancelInvokeByNameOrAll) {
    Invoke(*menu, "StartGame", 0.1f);
    Invoke(*menu, "Boom", 0.1f);
    // Both calls are due in the same frame, so a cancel that ignored the name would also lose
    // StartGame.
    CancelInvoke(*menu, "Boom");
    EXPECT_TRUE(IsInvoking(*menu, "StartGame"));
    EXPECT_FALSE(IsInvoking(*menu, "Boom"));
    Frames(6);
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_FALSE(log->Contains("menu broke"));

    Invoke(*menu, "StartGame", 0.1f);
    CancelInvoke(*menu);
    EXPECT_FALSE(IsInvoking(*menu));
    Frames(6);
    EXPECT_EQ(gCalls.size(), 1u);
}

// FancyMenu registers nothing itself; the name is found through Menu's table.
TEST_F(InvokeTest, ADerivedClassUsesItsBaseClassTable) {
    Menu& fancy = GameObject::Create("Fancy").AddComponent<FancyMenu>();
    fancy.SetName("fancy");
    Invoke(fancy, "StartGame", 0.0f);
    Frames(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"fancy StartGame"});
}

TEST_F(InvokeTest, AnUnknownNameIsLoggedAndNothingIsScheduled) {
    Invoke(*menu, "LateStart", 0.5f);
    EXPECT_FALSE(IsInvoking(*menu));
    EXPECT_TRUE(log->Contains("Menu has no method 'LateStart'"));
    EXPECT_FALSE(CallByName(*menu, "LateStart"));
}

TEST_F(InvokeTest, AFailingCallIsLoggedAndTheOthersStillRun) {
    Invoke(*menu, "Boom", 0.1f);
    // Due together with the throwing call and scheduled after it, so the exception must not end
    // the pass over due calls.
    Invoke(*menu, "StartGame", 0.1f);
    Frames(6);
    EXPECT_TRUE(log->Contains("Delayed call Menu.Boom: InvalidOperationException: menu broke"));
    EXPECT_EQ(gCalls.size(), 1u);
}

}  // namespace

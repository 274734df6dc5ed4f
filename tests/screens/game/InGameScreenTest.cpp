/*
 * Drives the in-game screen through its car and level channels and checks what its labels, health
 * bar, popup and tutorial show. The fixture builds the screen on an inactive root, so a test
 * decides when it first runs by calling Open. Damage, CheckPoint and ReturnToCheckPoint then raise
 * a channel, and the assertions read the wired widgets directly. Timed behaviour is stepped in
 * frames of 1/60 s, and the slow motion set by the tutorial stretches those waits. Tutorial tests
 * step one frame after opening, since the stored "played" flag is read there.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "screens/DefaultInGameUI.h"

using engine::Color;
using engine::Vector3;
using game::CarDamageAmountData;
using game::DefaultInGameUI;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};  // what the bar shows before a report, to see "from the present colour"
const Vector3 kPopupScale{1.5f, 1.5f, 1.5f};

// Compares within a tolerance because blended colours come out of float arithmetic; `where` names
// the case in the failure output.
void ExpectColor(Color actual, Color expected, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << where;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << where;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << where;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << where;
}
void ExpectVector(Vector3 actual, Vector3 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << where;
}
// Accepts w near +1 only, so (0, 0, 0, -1), which is the same rotation, counts as a difference.
bool IsIdentity(engine::Quaternion q) {
    return std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f && std::abs(q.z) < 1e-6f && std::abs(q.w - 1) < 1e-6f;
}

// Arguments are this hit, the damage summed so far and the car's value. Health follows the sum,
// not the hit: Report(5, 25) gives 100 - 25 = 75.
CarDamageAmountData Report(float current, float total, float value = 1000) { return {current, total, value}; }

class InGameScreenTest : public screens_test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        economy = &Economy(0);
        engine::GameObject& root = engine::GameObject::Create("[UI] In Game");
        root.SetActive(false);  // a template saved inactive: nothing runs until the first open
        auto add = [&](const std::string& name) -> engine::GameObject& {
            return engine::GameObject::Create(name, &root.transform());
        };
        levelText = &add("Level").AddComponent<engine::Text>();
        healthText = &add("Health").AddComponent<engine::Text>();
        valueText = &add("Value").AddComponent<engine::Text>();
        // A marker that no report produces, so a test can tell that opening left this label alone.
        valueText->SetText("untouched");
        bar = &add("Bar").AddComponent<engine::Image>();
        bar->SetColor(kBlue);
        control = &add("Return").AddComponent<engine::Image>();
        engine::GameObject& popupObject = add("Popup");
        // A scale other than one lets the punch tests tell a return to the remembered scale from a
        // reset to (1, 1, 1).
        popupObject.transform().SetLocalScale(kPopupScale);
        popupObject.SetActive(false);
        popup = &popupObject.AddComponent<engine::Text>();
        tutorial = &add("Tutorial");
        tutorial->SetActive(false);

        // On an inactive root the component's startup waits for the first Open, by which time the
        // references below are assigned.
        screen = &root.AddComponent<DefaultInGameUI>();
        screen->levelText = levelText;
        screen->onLevelStart = signals->OnLevelStart;
        screen->returnToCheckPoint = control;
        screen->carDamageInfo = healthText;
        screen->carSignals = carSignals;
        screen->carDamagePopup = popup;
        // The thresholds rise, so the first entry above a hit is also the nearest one.
        screen->popupContents = {{10, "A", kRed}, {20, "B", kYellow}, {30, "C", kGreen}};
        screen->carValueInfo = valueText;
        // Stops run from no health to full health: red at 0, yellow at 50, green at 100.
        screen->colors = {kRed, kYellow, kGreen};
        screen->carDamageImage = bar;
        screen->tutorialInfoUI = tutorial;
    }

    void Open() { screen->gameObject().SetActive(true); }
    // Hides the screen without destroying it, so its subscriptions and wired fields carry over to
    // the next Open.
    void Close() { screen->gameObject().SetActive(false); }
    void Damage(CarDamageAmountData d) { carSignals->carDamageSignal->Raise(d); }
    void CheckPoint() { carSignals->checkPointSignal->Raise({}); }
    void ReturnToCheckPoint() { carSignals->onReturnToCheckPointSignalSignal->Raise({}); }
    // The shake is filed under the control's instance id and the popup's punches under the
    // screen's, so a running punch does not make this true.
    bool Shaking() const { return engine::Tween::IsTweening(control->GetInstanceID()); }

    game::PlayerEconomyService* economy = nullptr;
    DefaultInGameUI* screen = nullptr;
    engine::Text *levelText = nullptr, *healthText = nullptr, *valueText = nullptr, *popup = nullptr;
    engine::Image *bar = nullptr, *control = nullptr;
    engine::GameObject* tutorial = nullptr;
};

TEST_F(InGameScreenTest, OpeningShowsFullHealthInTheLastColourAndTheOneBasedLevel) {
    Open();
    EXPECT_EQ(levelText->text(), "LEVEL 1");
    EXPECT_EQ(healthText->text(), "%100");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    ExpectColor(bar->color(), kGreen, "the last stop");
    EXPECT_EQ(valueText->text(), "untouched") << "the car-value label is not reset";

    // Changes the labels and the bar so that the second opening has something to reset; without it
    // the checks below would pass on leftovers.
    Damage(Report(5, 40));
    Close();
    // The service counts levels from zero, hence 4 is shown as 5.
    levels->level = 4;
    Open();
    EXPECT_EQ(levelText->text(), "LEVEL 5");
    EXPECT_EQ(healthText->text(), "%100");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    ExpectColor(bar->color(), kGreen, "reopened");
}

// Three stops red, yellow, green: 50 health points per band.
struct BarCase {
    float current;
    float total;
    const char* text;
    float fill;
    Color expected;  // with the bar blue before the report
};

class HealthBarTest : public InGameScreenTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBarTest, FillIsHealthOverAHundredAndTheColourBlendsWithinItsBand) {
    const BarCase& c = GetParam();
    Open();
    // Opening paints the bar green, so blue has to be set after Open. It is none of the three
    // stops and so reveals which colour a blend began from.
    bar->SetColor(kBlue);
    Damage(Report(c.current, c.total));
    EXPECT_EQ(healthText->text(), c.text);
    EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
    ExpectColor(bar->color(), c.expected, c.text);
}

// Linear blend without clamping; t = 0 gives `from`. In the upper band t is (100 - health) / 50,
// so health 75 gives 0.5 and 64 gives 0.72. In the lower band it is (50 - health) / 50, so 49
// gives 0.02.
Color Mix(Color from, Color to, float t) {
    return {from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
            from.a + t * (to.a - from.a)};
}

// Hits of 0.01 and 0.02 pin the limit between "no increase" and a real hit: at total 51 the first
// blends from yellow, the stop above, and the second from the blue on the bar. At health 50 the
// blend is complete, so the starting colour drops out and plain yellow remains.
INSTANTIATE_TEST_SUITE_P(
    Bands, HealthBarTest,
    ::testing::Values(
        // No increase: the bar starts from the stop above its band.
        BarCase{0, 0, "%100", 1.0f, kGreen},
        BarCase{0.01f, 25, "%75", 0.75f, Mix(kGreen, kYellow, 0.5f)},
        // A real hit moves the bar from the colour it shows now.
        BarCase{5, 25, "%75", 0.75f, Mix(kBlue, kYellow, 0.5f)},
        BarCase{5, 35.6f, "%64", 0.64f, Mix(kBlue, kYellow, 0.72f)},
        BarCase{5, 50, "%50", 0.5f, kYellow},
        BarCase{5, 51, "%49", 0.49f, Mix(kBlue, kRed, 0.02f)},
        BarCase{0.02f, 51, "%49", 0.49f, Mix(kBlue, kRed, 0.02f)},
        BarCase{0.01f, 51, "%49", 0.49f, Mix(kYellow, kRed, 0.02f)},
        BarCase{5, 100, "%0", 0.0f, kRed}));

// Exact halves go to the even neighbour: 2.5 and 0.5 go down, 3.5 and 999.5 go up. Rounding halves
// away from zero would turn the first two into 3 and 1. These halves are exact in float, so the
// inputs add no error of their own.
TEST_F(InGameScreenTest, TheValueLabelRoundsHalvesToEven) {
    Open();
    const std::pair<float, const char*> cases[] = {{2.5f, "2"}, {3.5f, "4"}, {0.5f, "0"}, {1234.49f, "1234"}, {999.5f, "1000"}};
    for (auto [value, shown] : cases) {
        Damage(Report(1, 10, value));
        EXPECT_EQ(valueText->text(), shown) << value;
    }
}

// The rows share one popup, so their order matters. 35 has to come first, while the marker text is
// still there. A hit of 25 finds 30 as the first threshold above it and shows the entry before, B;
// a hit below 10 has no earlier entry and takes A. Nothing lies above 30, so that row keeps the B
// left by 29.9.
TEST_F(InGameScreenTest, ThePopupShowsTheEntryBeforeTheFirstOneAboveTheHit) {
    Open();
    struct Case {
        float hit;
        const char* text;
        Color color;
    };
    popup->SetText("before");
    popup->SetColor(kBlue);
    const Case cases[] = {
        {35, "before", kBlue},  // no entry above: unchanged
        {0, "A", kRed},         {5, "A", kRed},    {10, "A", kRed},  {15, "A", kRed},
        {20, "B", kYellow},     {25, "B", kYellow}, {29.9f, "B", kYellow}, {30, "B", kYellow},
    };
    for (const Case& c : cases) {
        Damage(Report(c.hit, 10));
        EXPECT_EQ(popup->text(), c.text) << c.hit;
        ExpectColor(popup->color(), c.color, std::to_string(c.hit));
    }
}

// The popup stays for its full second even though nothing moves. After the hit the checks fall at
// 30, 55 and 63 frames, which is 0.5 s, 0.917 s and 1.05 s, so the last two bracket the end.
TEST_F(InGameScreenTest, AHitOfZeroShowsThePopupForOneSecondWithoutMovement) {
    Open();
    Frames(1);
    Damage(Report(0, 0));
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->text(), "A");
    Frames(30);
    ExpectVector(popup->transform().localScale(), kPopupScale, "no punch at strength 0");
    EXPECT_TRUE(IsIdentity(popup->transform().localRotation()));
    Frames(25);
    EXPECT_TRUE(popup->gameObject().activeSelf()) << "shown for the whole second";
    Frames(8);
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(InGameScreenTest, ANewHitRestartsThePunchesFromThePresentPoseAndTheLastCompletionRestoresIt) {
    Open();
    Frames(1);
    Damage(Report(30, 30));
    Frames(12);
    const Vector3 midScale = popup->transform().localScale();
    const engine::Quaternion midRotation = popup->transform().localRotation();
    // If the popup stood at its rest scale here, the checks below could not tell a kept pose from
    // a completed punch, so the test stops instead.
    ASSERT_GT(std::abs(midScale.x - kPopupScale.x), 0.01f) << "the first punch is under way";

    Damage(Report(20, 50));
    EXPECT_TRUE(engine::Tween::IsTweening(screen->GetInstanceID()));
    ExpectVector(popup->transform().localScale(), midScale, "the kill does not complete the punch");
    EXPECT_FLOAT_EQ(popup->transform().localRotation().z, midRotation.z);

    // The first hit is then 12 + 54 = 66 frames old and the second 54. Ten more frames take the
    // second to 64, past its own 60.
    Frames(54);  // past the first hit's second: its completion would have hidden the popup
    EXPECT_TRUE(popup->gameObject().activeSelf());
    Frames(10);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    // The second punch began from a displaced pose, so going back to its own starting scale would
    // leave the popup at midScale.
    ExpectVector(popup->transform().localScale(), kPopupScale, "the remembered scale");
    EXPECT_TRUE(IsIdentity(popup->transform().rotation()));
}

TEST_F(InGameScreenTest, TheFirstCheckPointEverRunsTheTutorialInSlowMotionThenStopsIt) {
    Open();
    Frames(1);  // first frame: the tutorial has not been played
    CheckPoint();
    EXPECT_EQ(popup->text(), "CHECKPOINT REACHED");
    ExpectColor(popup->color(), Color(0, 1, 1, 1), "cyan");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_TRUE(Shaking());

    // Real time since the checkpoint reaches 4.9, 5.1, 14.8 and 15.2 s, so the checks bracket both
    // ends: 1 / 0.2 = 5 s for the punch and 3 / 0.2 = 15 s for the shake.
    RealSeconds(4.9);  // the 1 s punch takes 5 s of real time
    EXPECT_TRUE(popup->gameObject().activeSelf());
    RealSeconds(0.2);
    EXPECT_FALSE(popup->gameObject().activeSelf());

    RealSeconds(9.7);  // the 3 s shake takes 15 s of real time
    EXPECT_TRUE(Shaking());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    // The flag is stored when the tutorial ends, not when it starts.
    EXPECT_FALSE(economy->IsTutorialPlayed());
    RealSeconds(0.4);
    EXPECT_FALSE(Shaking());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->activeSelf());
    ExpectVector(control->transform().localScale(), Vector3::one(), "the control's scale");
    EXPECT_TRUE(economy->IsTutorialPlayed()) << "stored through the economy";

    CheckPoint();  // later checkpoints show only the notice
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FALSE(Shaking());
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->text(), "CHECKPOINT REACHED");
}

TEST_F(InGameScreenTest, ATutorialStoredAsPlayedIsReadAtTheFirstFrameAndNeverStarts) {
    // Has to come before the first frame, when the screen reads the flag.
    economy->TutorialPlayed();
    Open();
    Frames(1);
    CheckPoint();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FALSE(Shaking());
    EXPECT_EQ(popup->text(), "CHECKPOINT REACHED") << "the notice still shows";
}

TEST_F(InGameScreenTest, ASecondCheckPointDuringTheTutorialShakesAgainAndTheFirstCompletionStopsBoth) {
    Open();
    Frames(1);
    CheckPoint();
    RealSeconds(5);
    // A different time scale shows that the second checkpoint sets 0.2 itself and does not rely on
    // the first having done so.
    engine::Time::setTimeScale(0.5f);
    CheckPoint();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f) << "set again";
    EXPECT_TRUE(tutorial->activeSelf());
    // The second shake has by then run only 10.2 x 0.2 = 2.04 s of its 3 s, so without the kill
    // Shaking() would still be true.
    RealSeconds(10.2);  // the first shake ends; its StopTutorial kills the second one too
    EXPECT_FALSE(Shaking());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->activeSelf());
    ExpectVector(control->transform().localScale(), Vector3::one(), "after both shakes");
    EXPECT_TRUE(economy->IsTutorialPlayed());
}

TEST_F(InGameScreenTest, AReturnToTheCheckPointStopsTheTutorialOnceTheScreenHasBeenClosed) {
    Open();
    Close();  // the return listener is added at the first closing
    Open();
    Frames(1);
    CheckPoint();
    RealSeconds(0.2);
    ASSERT_TRUE(Shaking());
    // Only 0.2 s of the shake's 15 s have passed, so the stop seen below comes from this signal
    // and not from the shake's own end.
    ReturnToCheckPoint();
    EXPECT_FALSE(Shaking());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_EQ(control->transform().localScale(), Vector3::one()) << "reset by the kill";
    EXPECT_TRUE(economy->IsTutorialPlayed());
    EXPECT_FALSE(screen->tutorialIsInProgress);
    ReturnToCheckPoint();  // no tutorial running: nothing happens
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// Collects the order of each subscription whose callback is this method on this screen. Comparing
// the result with a one-element vector checks count and order at once. decay_t strips const and
// reference from what Callback() returns, leaving a type that can be constructed from the pair.
template <class Signal, class Method>
std::vector<int> OrdersOf(const Signal& signal, DefaultInGameUI* screen, Method method) {
    std::vector<int> orders;
    for (const auto& entry : signal.Listeners())
        if (entry.Callback() == std::decay_t<decltype(entry.Callback())>(screen, method)) orders.push_back(entry.Order());
    return orders;
}

// Two rounds are needed: a listener added again at each opening or closing would show up as {500,
// 500} only after the second.
TEST_F(InGameScreenTest, ClosingTwiceLeavesOneSubscriptionPerListenerAndHiddenListenersStillRun) {
    Open();
    Close();
    Open();
    Close();
    using V = std::vector<int>;
    EXPECT_EQ(OrdersOf(*carSignals->carDamageSignal, screen, &DefaultInGameUI::OnCarDamageTaken), V{500});
    EXPECT_EQ(OrdersOf(*carSignals->checkPointSignal, screen, &DefaultInGameUI::OnCheckPointReached), V{500});
    EXPECT_EQ(OrdersOf(*signals->OnLevelStart, screen, &DefaultInGameUI::OnLevelStart), V{0});
    EXPECT_EQ(OrdersOf(*carSignals->onReturnToCheckPointSignalSignal, screen, &DefaultInGameUI::OnReturnToCheckPoint), V{0});

    Damage(Report(5, 20, 800));
    EXPECT_EQ(healthText->text(), "%80") << "heard while hidden";
    EXPECT_EQ(valueText->text(), "800");
}

TEST_F(InGameScreenTest, DamageTestReportsAHitOnAnUndamagedCar) {
    Open();
    // The car starts undamaged, so the hit is also the total: health is 100 - 25 = 75 and the
    // value 2000 x 0.75 = 1500. The hit lies between the thresholds 20 and 30, hence B.
    screen->DamageTest(25, 2000);
    EXPECT_EQ(healthText->text(), "%75");
    EXPECT_EQ(valueText->text(), "1500");
    EXPECT_EQ(popup->text(), "B");
}

}  // namespace

// The authoring-time layout of obstacle templates, their lengths and checkpoints, the first
// frame that hands each element its direction, and the last obstacle's checkpoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObstacleFixture.h"
#include "TemplateBuilders.h"
#include "game/crash/DefaultObstacle.h"
#include "game/crash/HammerElement.h"
#include "game/crash/HammerObstacle.h"
#include "game/crash/SideObstacle.h"
#include "game/crash/SideRollerElement.h"
#include "game/crash/SwingElement.h"
#include "game/crash/SwingObstacle.h"
#include "game/crash/TopDownObstacle.h"
#include "game/crash/TopDownRollerElement.h"
#include "game/crash/TurningElement.h"
#include "platform/object/Instantiate.h"
#include "platform/object/TypeRegistry.h"

using namespace obstacle_test;
using engine::Vector3;

namespace {

// An element kind that only records the directions it is handed.
class DirectionProbe final : public game::Element {
    ENGINE_TYPE(DirectionProbe)
public:
    // Starts no tween and moves nothing, so a layout built from probes stays where it was placed
    // and leaves only the recorded directions to check.
    void StartMoving(Vector3 direction) override { received.push_back(direction); }
    // A list rather than a last value, so that an element started twice or not at all shows up as
    // a wrong size.
    std::vector<Vector3> received;
};

// Offsets come back in the order of the obstacle's element list, so comparisons with it check both
// placement and order. The layouts here use steps such as 0.5 and 2, which floats hold exactly, so
// plain equality is enough.
std::vector<float> LocalZ(const game::Obstacle& obstacle) {
    std::vector<float> z;
    for (const auto& e : obstacle.elements) z.push_back(e->transform().localPosition().z);
    return z;
}
std::vector<float> LocalX(const game::Obstacle& obstacle) {
    std::vector<float> x;
    for (const auto& e : obstacle.elements) x.push_back(e->transform().localPosition().x);
    return x;
}

// Adds two shared templates to the base fixture: a checkpoint and a probe element. Tests about
// lengths and placement use the probe, since neither depends on the element kind; tests of real
// rollers, panes or hammers build their own.
class ObstacleLayoutTest : public ObstacleFixture {
protected:
    // The base set-up has to run first: it empties the resource store and creates hitSettings,
    // which the probe template takes below.
    void SetUp() override {
        ObstacleFixture::SetUp();
        checkPoint = &CheckPointTemplate();
        probe = &ElementTemplate<DirectionProbe>("Probe", hitSettings.get());
    }

    // Builds the row that several tests share but does not lay it out; the caller runs
    // GenerateObstacle, often after changing a field. The pitch is length plus padding, 1 + 1 = 2,
    // so rows start at z 0 and 2, and right-hand hammers sit a further 0.5 along.
    game::HammerObstacle& Hammers(game::Side side) {
        auto& h = ObstacleTemplate<game::HammerObstacle>("Hammers", probe, *checkPoint);
        h.side = side;
        h.elementCount = 2;
        h.eachElementLenght = 1;
        h.elementPadding = 1;
        h.zOffset = 0.5f;
        h.xOffset = 3;
        h.yOffset = 0.25f;
        h.ObstaclePadding = 10;
        return h;
    }

    // Both are plain pointers to templates, set anew for each test by SetUp; the fixture does not
    // delete them.
    game::CheckPoint* checkPoint = nullptr;
    DirectionProbe* probe = nullptr;
};

// --- rows -------------------------------------------------------------------------------------

struct RowCase {
    // The count is a float, so a fraction of a row can be authored; 2.5 has to give 3 rows.
    float elementCount;
    int rows;
};

TEST_F(ObstacleLayoutTest, RowCountIsTheElementCountRoundedUpAndNoneForZeroOrLess) {
    // -0.5 rounds up to zero, while -1 stays negative after rounding and has to be held at no
    // rows.
    const RowCase cases[] = {{2.5f, 3}, {2.0f, 2}, {0.1f, 1}, {0.0f, 0}, {-1.0f, 0}, {-0.5f, 0}};
    auto& swing = ObstacleTemplate<game::SwingObstacle>("Panes", probe, *checkPoint);
    for (const RowCase& c : cases) {
        swing.elementCount = c.elementCount;
        swing.GenerateObstacle();
        EXPECT_EQ(swing.RowCount(), c.rows) << c.elementCount;
        EXPECT_EQ(swing.elements.size(), static_cast<std::size_t>(c.rows)) << c.elementCount;
        // The same obstacle is laid out for every case, so this also shows that the elements of
        // the case before are gone and that no second checkpoint is added. With 3 rows there are 4
        // children, with none just the checkpoint.
        EXPECT_EQ(swing.gameObject().transform().childCount(), c.rows + 1) << "elements and one checkpoint";
    }
}

// --- hammers and turning bars ---------------------------------------------------------------

TEST_F(ObstacleLayoutTest, BothSidedHammersAlternateLeftAndRightWithTheRightOnesShifted) {
    auto& h = Hammers(game::Side::Both);
    h.GenerateObstacle();

    // Each row adds its left hammer and then its right one: 0 and 0 + 0.5, then 2 and 2 + 0.5.
    EXPECT_EQ(LocalZ(h), (std::vector<float>{0.0f, 0.5f, 2.0f, 2.5f}));
    EXPECT_EQ(LocalX(h), (std::vector<float>{-3.0f, 3.0f, -3.0f, 3.0f}));
    for (const auto& e : h.elements) {
        EXPECT_EQ(e->transform().localPosition().y, 0.25f);
        EXPECT_TRUE(e->transform().IsChildOf(h.transform()));
    }
    // The last hammer's z, its own length and the obstacle padding add up: 2.5 + 1 + 10 = 13.5.
    EXPECT_FLOAT_EQ(h.CalculateObstacleLenght(), 13.5f);
    EXPECT_FLOAT_EQ(h.ObstacleLenght(), 13.5f);
    // The checkpoint stands half the obstacle padding beyond the length: 13.5 + 10 / 2 = 18.5.
    EXPECT_TRUE(Near(h.checkPointInstance->transform().localPosition(), {0, 0, 18.5f}));
}

TEST_F(ObstacleLayoutTest, RightSidedHammersLengthDoesNotCountTheZOffset) {
    auto& h = Hammers(game::Side::Right);
    h.GenerateObstacle();
    EXPECT_EQ(LocalZ(h), (std::vector<float>{0.5f, 2.5f}));
    EXPECT_EQ(LocalX(h), (std::vector<float>{3.0f, 3.0f}));
    // The last hammer stands at 2.5, but the shift of 0.5 is taken off again: 2.5 - 0.5 + 1 + 10 =
    // 13.
    EXPECT_FLOAT_EQ(h.CalculateObstacleLenght(), 13.0f);
}

TEST_F(ObstacleLayoutTest, HammerOrTurningObstacleWithoutElementsHasNoLength) {
    auto& h = Hammers(game::Side::Left);
    // These lengths are measured from the last element, so an empty list has nothing to read. An
    // empty row of panes, in contrast, lays out without an error in the row count test.
    h.elementCount = 0;
    EXPECT_THROW(h.GenerateObstacle(), engine::ArgumentOutOfRangeException) << "placing the checkpoint reads the length";
    EXPECT_THROW(h.CalculateObstacleLenght(), engine::ArgumentOutOfRangeException);
}

struct DirectionCase {
    game::Side side;
    bool turning;
    std::vector<Vector3> expected;
};

// With one side in use all elements get the same sign: plus for left, minus for right. With both
// sides the sign alternates through the list, starting with minus. Hammers are given the forward
// axis and turning bars the up axis.
TEST_F(ObstacleLayoutTest, FirstFrameHandsEachElementItsDirection) {
    const Vector3 f = Vector3::forward(), u = Vector3::up();
    const DirectionCase cases[] = {
        {game::Side::Left, false, {f, f}},
        {game::Side::Right, false, {-f, -f}},
        {game::Side::Both, false, {-f, f, -f, f}},
        {game::Side::Both, true, {-u, u, -u, u}},
        {game::Side::Right, true, {-u, -u}},
    };
    int n = 0;
    for (const DirectionCase& c : cases) {
        game::SidedRowObstacle* obstacle = nullptr;
        if (c.turning) obstacle = &ObstacleTemplate<game::TurningObstacle>("Bars" + std::to_string(n), probe, *checkPoint);
        else obstacle = &ObstacleTemplate<game::HammerObstacle>("Hammers" + std::to_string(n), probe, *checkPoint);
        ++n;
        obstacle->side = c.side;
        obstacle->elementCount = 2;
        obstacle->eachElementLenght = 1;
        obstacle->GenerateObstacle();

        // The directions are read from a copy placed in the scene, whose element list refers to
        // its own children. One frame is enough for it to start them.
        auto& copy = engine::Instantiate(*obstacle);
        Frames(1, kFrame);
        std::vector<Vector3> got;
        for (const auto& e : copy.elements) {
            auto& p = dynamic_cast<DirectionProbe&>(*e);
            // Asserted before the read below, as received[0] on an empty list would be undefined
            // behaviour.
            ASSERT_EQ(p.received.size(), 1u);
            got.push_back(p.received[0]);
        }
        EXPECT_EQ(got, c.expected) << "case " << n;
    }
}

// --- side rollers -----------------------------------------------------------------------------

TEST_F(ObstacleLayoutTest, SideRollersComeInFacingPairsTwoPitchesApart) {
    auto& roller = ElementTemplate<game::SideRollerElement>("Roller", hitSettings.get());
    auto& s = ObstacleTemplate<game::SideObstacle>("Rollers", &roller, *checkPoint);
    s.elementCount = 3;
    s.eachElementLenght = 1.5f;
    s.elementPadding = 0.5f;
    s.xOffset = 4;
    s.yOffset = 1;
    s.ObstaclePadding = 6;
    s.GenerateObstacle();

    // The pitch is 1.5 + 0.5 = 2 and pairs stand two pitches apart, so pair 2 is at 2 * 2 * 2 = 8.
    // Both rollers of a pair share their z.
    EXPECT_EQ(LocalZ(s), (std::vector<float>{0, 0, 4, 4, 8, 8}));
    EXPECT_EQ(LocalX(s), (std::vector<float>{-4, 4, -4, 4, -4, 4}));
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        // Even entries are the left rollers and keep their rotation; odd ones are turned half
        // round about the up axis to face them.
        const engine::Quaternion expected =
            i % 2 == 0 ? engine::Quaternion::identity() : engine::Quaternion::Euler(0, 180, 0);
        EXPECT_TRUE(SameRotation(s.elements[i]->transform().rotation(), expected)) << i;
    }
    // One pitch is counted per pair, 3 * 2 = 6, without the obstacle padding. The checkpoint then
    // adds half of that padding: 6 + 6 / 2 = 9.
    EXPECT_FLOAT_EQ(s.CalculateObstacleLenght(), 6.0f);
    EXPECT_TRUE(Near(s.checkPointInstance->transform().localPosition(), {0, 0, 9}));
}

TEST_F(ObstacleLayoutTest, SideObstacleStopsAtTheFirstElementThatIsNoRoller) {
    auto& roller = ElementTemplate<game::SideRollerElement>("Roller", hitSettings.get());
    auto& s = ObstacleTemplate<game::SideObstacle>("Rollers", &roller, *checkPoint);
    // One row makes one pair, entries 0 and 1, so the stray added below becomes entry 2.
    s.elementCount = 1;
    s.eachElementLenght = 2;
    s.GenerateObstacle();
    // A stray element after the pair: the first frame starts the pair, then fails on it.
    game::Element& stray = s.InstantiateElement(static_cast<game::Element&>(*probe));
    // Being a child is not enough: the obstacle starts what its list holds, so the stray must be
    // entered there before the copy is made.
    s.elements.emplace_back(&stray);

    auto& copy = engine::Instantiate(s);
    Frames(1, kFrame);
    // The failed cast ends up in the log instead of leaving Frames, so the test can go on to look
    // at the rollers started before it.
    EXPECT_TRUE(log->Contains("InvalidCastException"));
    EXPECT_TRUE(engine::Tween::IsTweening(copy.elements[0]->GetInstanceID()));
    EXPECT_TRUE(engine::Tween::IsTweening(copy.elements[1]->GetInstanceID()));
    EXPECT_EQ(LinesEqual("0"), 2) << "the pair number of each roller of pair 0";
    // The stray would belong to pair 1; the cast fails before that number is logged.
    EXPECT_EQ(LinesEqual("1"), 0);
}

// --- panes, top-down rollers and hand-made obstacles ------------------------------------------

TEST_F(ObstacleLayoutTest, PanesAndTopDownRollersTakeOnePitchEach) {
    auto& pane = ElementTemplate<game::SwingElement>("Pane", hitSettings.get());
    auto& roller = ElementTemplate<game::TopDownRollerElement>("TopDown", hitSettings.get());
    auto& swing = ObstacleTemplate<game::SwingObstacle>("Panes", &pane, *checkPoint);
    auto& topDown = ObstacleTemplate<game::TopDownObstacle>("TopDowns", &roller, *checkPoint);
    swing.yOffset = 2;
    topDown.yOffset = 3;
    for (game::Obstacle* o : std::vector<game::Obstacle*>{&swing, &topDown}) {
        o->elementCount = 4;
        o->eachElementLenght = 2;
        o->elementPadding = 1;
        o->ObstaclePadding = 8;
        o->GenerateObstacle();
        // One element per pitch of 2 + 1 = 3, all on the centre line.
        EXPECT_EQ(LocalZ(*o), (std::vector<float>{0, 3, 6, 9}));
        EXPECT_EQ(LocalX(*o), (std::vector<float>{0, 0, 0, 0}));
        // Every element counts a whole pitch, the last one's padding included: 4 * 3 = 12. The
        // checkpoint follows at 12 + 8 / 2 = 16.
        EXPECT_FLOAT_EQ(o->CalculateObstacleLenght(), 12.0f);
        EXPECT_TRUE(Near(o->checkPointInstance->transform().localPosition(), {0, 0, 16}));
    }
    EXPECT_EQ(swing.elements[0]->transform().localPosition().y, 2.0f);
    EXPECT_EQ(topDown.elements[0]->transform().localPosition().y, 3.0f);
}

TEST_F(ObstacleLayoutTest, HandMadeObstacleIsItsAuthoredLengthWhateverItHolds) {
    auto& d = ObstacleTemplate<game::DefaultObstacle>("Ramp", probe, *checkPoint);
    d.obstacleLenght = 17;
    d.ObstaclePadding = 4;
    // Set on purpose although an element template is present: this kind of obstacle must ignore
    // the count and create nothing.
    d.elementCount = 5;
    TemplateChild(d.gameObject(), "Hand placed wall");
    d.GenerateObstacle();
    EXPECT_TRUE(d.elements.empty());
    EXPECT_FLOAT_EQ(d.CalculateObstacleLenght(), 17.0f);
    // The authored length is used as it is, and half the padding is added for the checkpoint: 17 +
    // 4 / 2 = 19.
    EXPECT_TRUE(Near(d.checkPointInstance->transform().localPosition(), {0, 0, 19}));
    // The wall placed by hand survives the layout and is joined by the checkpoint.
    EXPECT_EQ(d.transform().childCount(), 2);
}

TEST_F(ObstacleLayoutTest, CheckPointTakesTheObstaclesOwnLocalXAndY) {
    auto& d = ObstacleTemplate<game::DefaultObstacle>("Ramp", probe, *checkPoint);
    d.obstacleLenght = 10;
    // The z of 100 must not reach the checkpoint, whose own z comes from the length alone, here
    // 10.
    d.transform().SetLocalPosition({2, 0.5f, 100});
    d.GenerateObstacle();
    EXPECT_TRUE(Near(d.checkPointInstance->transform().localPosition(), {2, 0.5f, 10}));
}

// --- authoring again, copies, the last obstacle ------------------------------------------------

TEST_F(ObstacleLayoutTest, LayingOutAgainReplacesTheElementsAndKeepsTheCheckPoint) {
    auto& h = Hammers(game::Side::Both);
    h.GenerateObstacle();
    game::CheckPoint* first = h.checkPointInstance.Get();
    // Copied before the second layout, which replaces the obstacle's own list; these references
    // then tell whether the old elements still exist.
    std::vector<engine::Ref<game::Element>> old = h.elements;
    h.side = game::Side::Left;
    h.GenerateObstacle();
    EXPECT_EQ(h.checkPointInstance.Get(), first);
    for (const auto& e : old) EXPECT_EQ(e.Get(), nullptr) << "destroyed at once";
    EXPECT_EQ(h.elements.size(), 2u);
    // Two left hammers and the checkpoint that was kept.
    EXPECT_EQ(h.transform().childCount(), 3);
}

TEST_F(ObstacleLayoutTest, AuthoringStepLaysOutEveryStoredTemplateAndCopiesReferTheirOwnChildren) {
    auto& h = Hammers(game::Side::Both);
    auto& d = ObstacleTemplate<game::DefaultObstacle>("Ramp", probe, *checkPoint);
    d.obstacleLenght = 5;
    // Only the two obstacles are counted, not the probe and checkpoint templates. Neither was laid
    // out by hand, so their elements and checkpoints below come from this call.
    EXPECT_EQ(game::GenerateObstacleTemplates(), 2);
    EXPECT_EQ(h.elements.size(), 4u);
    ASSERT_TRUE(d.checkPointInstance);

    auto& copy = engine::Instantiate(h);
    ASSERT_EQ(copy.elements.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // A copy still pointing at the template's elements would move the template instead of
        // itself, so each entry must be a different object under the copy, at the same local
        // place.
        EXPECT_NE(copy.elements[i].Get(), h.elements[i].Get());
        EXPECT_TRUE(copy.elements[i]->transform().IsChildOf(copy.transform()));
        EXPECT_EQ(copy.elements[i]->transform().localPosition(), h.elements[i]->transform().localPosition());
    }
    EXPECT_TRUE(copy.checkPointInstance->transform().IsChildOf(copy.transform()));
    EXPECT_FLOAT_EQ(copy.CalculateObstacleLenght(), 13.5f);
}

TEST_F(ObstacleLayoutTest, TemplateReadFromJsonIsLaidOutByTheAuthoringStep) {
    // The JSON below names its component and data types as text, so each has to be registered
    // before the templates are read.
    engine::TypeRegistry::Register<game::HammerObstacle>();
    engine::TypeRegistry::Register<game::HammerElement>();
    engine::TypeRegistry::Register<game::CheckPoint>();
    engine::TypeRegistry::Register<game::ObstacleData>();
    engine::TypeRegistry::Register<engine::Rigidbody>();
    engine::Resources::AddText("Hit.json", R"({"type": "ObstacleData", "name": "Hammer Hit", "DamageAmount": 3})");
    engine::Resources::AddText("Flag.json", R"({"name": "Flag", "template": {"name": "Flag",
        "components": [{"type": "CheckPoint"}]}})");
    engine::Resources::AddText("Hammer.json", R"({"name": "Hammer", "template": {"name": "Hammer",
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "HammerElement",
            "obstacleData": "Hammer Hit", "swingAngle": 60, "timeOffset": 0.5, "swingDuration": 1.5,
            "HammerHandle": "./Handle"}],
        "children": [{"name": "Handle"}]}})");
    // The row names its hammer and flag templates by their resource names. Side 2 lays out both
    // sides, so a count of 3 gives 6 hammers.
    engine::Resources::AddText("Hammers.json", R"({"name": "Hammer Row", "template": {"name": "Hammer Row",
        "components": [{"type": "HammerObstacle", "obstacleElementTemplate": "Hammer",
            "checkPointTemplate": "Flag", "ObstaclePadding": 10, "eachElementLenght": 4,
            "elementPadding": 2, "elementCount": 3, "side": 2, "xOffset": 3, "zOffset": 1}]}})");

    EXPECT_EQ(game::GenerateObstacleTemplates(), 1);
    auto* row = engine::Resources::Load<game::HammerObstacle>("Hammer Row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->elements.size(), 6u);
    // The pitch is 4 + 2 = 6, and each right-hand hammer stands 1 further on than its left one.
    EXPECT_EQ(LocalZ(*row), (std::vector<float>{0, 1, 6, 7, 12, 13}));
    // Entry 3 is the right hammer of the second row, a copy made by the layout, so its values show
    // that the authored fields were carried over.
    auto& hammer = dynamic_cast<game::HammerElement&>(*row->elements[3]);
    EXPECT_EQ(hammer.swingAngle, 60.0f);
    EXPECT_EQ(hammer.obstacleData->DamageAmount, 3.0f);
    EXPECT_TRUE(hammer.HammerHandle->IsChildOf(hammer.transform())) << "the copy's own handle";
    // Last hammer's z, element length and obstacle padding: 27 in all.
    EXPECT_FLOAT_EQ(row->CalculateObstacleLenght(), 13 + 4 + 10.0f);
}

TEST_F(ObstacleLayoutTest, LastObstacleSwitchesItsCheckPointOffAndReturnsIt) {
    auto& d = ObstacleTemplate<game::DefaultObstacle>("Ramp", probe, *checkPoint);
    d.GenerateObstacle();
    auto& copy = engine::Instantiate(d);
    // The copy is changed, not the stored template. The checkpoint is switched off but not
    // destroyed, so the caller can still use the returned reference.
    game::CheckPoint& returned = copy.SetLastObstacle();
    EXPECT_EQ(&returned, copy.checkPointInstance.Get());
    EXPECT_FALSE(returned.gameObject().activeSelf());
    EXPECT_TRUE(log->Contains("Ramp"));
}

TEST_F(ObstacleLayoutTest, LastObstacleWithoutCheckPointFails) {
    auto& d = ObstacleTemplate<game::DefaultObstacle>("Ramp", probe, *checkPoint);
    // GenerateObstacle was never run on this template, so the copy has no checkpoint instance to
    // switch off.
    auto& copy = engine::Instantiate(d);
    EXPECT_THROW(copy.SetLastObstacle(), engine::MissingReferenceException);
}

}  // namespace

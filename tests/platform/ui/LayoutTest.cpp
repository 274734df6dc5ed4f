/*
 * Checks how canvases, rect transforms and grids turn their settings into screen rectangles, and
 * how widgets keep, clamp and copy their values. The fixture gives each test a fresh scene with
 * one canvas on the default 1080 x 1920 screen, where one canvas unit is one pixel. Rectangles are
 * given as lower-left corner plus size, with y growing upwards. Parameterised tables cover screen
 * scaling and anchor placement; the other tests trace single hierarchies by hand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

::testing::AssertionResult RectNear(Rect a, Rect b, float eps = 1e-3f) {
    // The tolerance is absolute and applies to each component on its own. A NaN fails every
    // comparison, so it is reported as a mismatch.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.width - b.width) <= eps &&
        std::fabs(a.height - b.height) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
                                         << ")";
}

class LayoutTest : public EngineFixture {
protected:
    // The base fixture comes first, and the scene must exist before objects are created in it.
    void SetUp() override {
        EngineFixture::SetUp();
        UI::Install();
        Screen::Reset();
        MakeScene();
        canvasObject = &GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Screen size is static state that the scaling cases change; resetting it keeps one case's
        // size out of the next test.
        Screen::Reset();
        EngineFixture::TearDown();
    }
    // Sets nothing on the new rect, so it keeps the defaults: centred anchors and pivot, 100 x 100
    // units. Without a parent argument it goes under the canvas.
    RectTransform& Element(const char* name, Transform* parent = nullptr) {
        GameObject& g = GameObject::Create(name, parent ? parent : &canvasObject->transform());
        return g.AddComponent<RectTransform>();
    }
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, EditorDataCanNameEveryWidget) {
    // Components are created by name below, so the names have to be registered first.
    UI::RegisterTypes();
    for (const char* name : {"RectTransform", "Canvas", "Image", "Text", "Button", "GridLayoutGroup", "Scrollbar",
                             "EventSystem"}) {
        auto c = TypeRegistry::CreateComponent(name);
        // Stops before the null pointer would be dereferenced, and says which name failed.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_STREQ(c->TypeName(), name);
    }
}

TEST_F(LayoutTest, TheScreenDefaultsToPortraitReference) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(canvas->referenceResolution(), Vector2(1080, 1920));
}

// One screen size with the scale factor it should give. Match 0 follows the width ratio to the
// 1080 x 1920 reference and 1 follows the height ratio; expand overrides the match.
struct CanvasCase {
    int width, height;
    float match;
    float scale;
    bool expand = false;  // fit the whole reference area inside the screen
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the case in
// its output.
void PrintTo(const CanvasCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " match " << c.match << (c.expand ? " expand" : "");
}

class CanvasScaleTest : public LayoutTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasScaleTest, ScalesTheReferenceResolutionToTheScreen) {
    const CanvasCase c = GetParam();
    // The canvas already exists here, so its scale has to follow a size set after it was created.
    Screen::SetSize(c.width, c.height);
    canvas->SetMatchWidthOrHeight(c.match);
    canvas->SetExpand(c.expand);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    RectTransform& centred = Element("Centred");  // 100 x 100 at the centre
    // At 540 x 960 the scale is 0.5, so the side is 50 pixels and the lower-left corner is at
    // (245, 455).
    const float side = 100.0f * c.scale;
    const float x = (static_cast<float>(c.width) - side) * 0.5f;
    const float y = (static_cast<float>(c.height) - side) * 0.5f;
    EXPECT_TRUE(RectNear(centred.screenRect(), {x, y, side, side}));
}

// The halfway match blends the ratios geometrically: 2160 x 1920 has a width ratio of 2 and a
// height ratio of 1, giving the square root of 2, about 1.414, not the average 1.5. With expand
// the smaller ratio wins: 960 x 540 compares 0.889 with 0.281 and takes 0.281.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(CanvasCase{1080, 1920, 0, 1.0f}, CanvasCase{540, 960, 0, 0.5f},
                                           CanvasCase{1080, 2340, 0, 1.0f},
                                           CanvasCase{1536, 2048, 1, 2048.0f / 1920.0f},
                                           CanvasCase{1536, 2048, 0, 1536.0f / 1080.0f},
                                           CanvasCase{2160, 1920, 0.5f, 1.41421356f},
                                           // Expanding: a landscape window fits the height, a tall
                                           // phone the width, whatever the match says.
                                           CanvasCase{960, 540, 0, 540.0f / 1920.0f, true},
                                           CanvasCase{1080, 2340, 1, 1.0f, true},
                                           CanvasCase{540, 960, 0.5f, 0.5f, true}));

// Inputs for one placement under the canvas, with the expected pixels for the default screen at
// scale 1.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect screen;
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectPlacementTest : public LayoutTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectPlacementTest, PlacesTheRectInItsParent) {
    const RectCase c = GetParam();
    RectTransform& rt = Element("Element");
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    EXPECT_TRUE(RectNear(rt.screenRect(), c.screen));
}

// With stretched anchors the size delta is added to the parent's size. StretchedWithInsets gives
// 1080 - 40 = 1040 by 1920 - 60 = 1860, centred at (530, 950), so it starts at (10, 20).
// TopLeftCorner pins its upper-left pivot at (50, 1860), and the 100 height puts the bottom at
// 1760. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Placements, RectPlacementTest,
    ::testing::Values(
        RectCase{"CentredAndMoved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100},
                 {540, 860, 200, 100}},
        RectCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {50, -60}, {200, 100}, {50, 1760, 200, 100}},
        RectCase{"StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860}},
        RectCase{"BottomBarStretchedAcross", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 0, 1080, 150}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LayoutTest, OffsetsFollowTheUsualRelations) {
    RectTransform& panel = Element("Panel");
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetPivot({0.5f, 0.25f});
    panel.SetSizeDelta({-20, -100});
    panel.SetAnchoredPosition({5, 30});
    // offsetMin is the position minus pivot times size delta: 5 + 0.5 x 20 = 15 and 30 + 0.25 x
    // 100 = 55. offsetMax adds the remaining share of the size delta: 5 - 10 = -5 and 30 - 75 =
    // -45.
    EXPECT_EQ(panel.offsetMin(), Vector2(5 + 10, 30 + 25));
    EXPECT_EQ(panel.offsetMax(), Vector2(5 - 10, 30 - 75));

    // The gallery panel's top: setting offsetMax keeps offsetMin, and top = -offsetMax.y.
    const Vector2 keptMin = panel.offsetMin();
    // Moving one offset has to change both position and size delta, since otherwise the opposite
    // edge would move as well.
    panel.SetOffsetMax({0, -238});
    EXPECT_EQ(panel.offsetMin(), keptMin);
    EXPECT_EQ(-panel.offsetMax().y, 238.0f);
    EXPECT_TRUE(RectNear(panel.screenRect(), {15, 55, 1080 - 15, 1920 - 238 - 55}));
    // The mirror case: the upper-right edge stays at (0, -238) while the lower-left one returns to
    // the parent's corner.
    panel.SetOffsetMin({0, 0});
    EXPECT_EQ(panel.offsetMax(), Vector2(0, -238));
    EXPECT_TRUE(RectNear(panel.screenRect(), {0, 0, 1080, 1920 - 238}));
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsPlacementScaleAndRotation) {
    RectTransform& parent = Element("Parent");
    parent.SetSizeDelta({400, 200});
    parent.SetAnchoredPosition({100, 0});
    parent.SetLocalScale({2, 2, 1});
    RectTransform& child = Element("Child", &parent.transform());
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});
    child.SetPivot({1, 1});
    // The pivot sits on the parent's upper-right corner, so the child grows down and left from
    // there. The parent's scale of 2 turns its 50 x 40 into 100 x 80 pixels.
    child.SetSizeDelta({50, 40});
    // Parent's centre at (640, 960), twice the size: its upper-right corner at (1040, 1160).
    EXPECT_TRUE(RectNear(child.screenRect(), {1040 - 100, 1160 - 80, 100, 80}));

    RectTransform& turned = Element("Turned");
    turned.SetSizeDelta({200, 100});
    // A quarter turn swaps the extents, so the screen rectangle around the centre (540, 960) is
    // 100 wide and 200 high.
    turned.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    EXPECT_TRUE(RectNear(turned.screenRect(), {540 - 50, 960 - 100, 100, 200}));
    // Both points lie 90 pixels from the centre. Upwards that is within the turned half-length of
    // 100; sideways it is beyond the half-width of 50.
    EXPECT_TRUE(turned.ContainsScreenPoint({540, 1050}));
    EXPECT_FALSE(turned.ContainsScreenPoint({630, 960}));
}

TEST_F(LayoutTest, ScaleAndRotationLiveOnTheTransform) {
    RectTransform& rt = Element("Popup");
    rt.SetLocalScale({1.5f, 1.5f, 1});
    // Written through one object and read through the other, in both directions, so a second copy
    // of either value would show up.
    EXPECT_EQ(rt.transform().localScale(), Vector3(1.5f, 1.5f, 1));
    rt.transform().SetLocalRotation(Quaternion::Euler(0, 0, 4));
    EXPECT_EQ(rt.localRotation(), rt.transform().localRotation());
}

TEST_F(LayoutTest, GridPlacesCellsRowByRow) {
    RectTransform& gridRect = Element("Grid");
    gridRect.SetSizeDelta({340, 400});
    GridLayoutGroup& grid = gridRect.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 100});
    grid.SetSpacing({20, 10});
    grid.SetPadding({10, 10, 5, 5});
    RectTransform* cells[4];
    for (int i = 0; i < 4; ++i) cells[i] = &Element("Cell", &gridRect.transform());
    GameObject& hidden = Element("Hidden", &gridRect.transform()).gameObject();
    hidden.SetActive(false);

    // Called directly because no frame runs in this test to lay out the grid.
    grid.SetLayout();  // flexible: (340 - 20 + 20) / 120 -> 2 columns
    // The grid's upper-left corner on screen: half of 340 left of the centre and half of 400 above
    // it. Rows go down from there, so each expected y also subtracts the cell height of 100 to
    // reach the lower edge.
    const float left = 540 - 170, top = 960 + 200;
    EXPECT_TRUE(RectNear(cells[0]->screenRect(), {left + 10, top - 5 - 100, 100, 100}));
    EXPECT_TRUE(RectNear(cells[1]->screenRect(), {left + 130, top - 5 - 100, 100, 100}));
    // The third cell opens the second row: 5 padding plus one step of 100 + 10 puts its top 115
    // below the grid's top.
    EXPECT_TRUE(RectNear(cells[2]->screenRect(), {left + 10, top - 115 - 100, 100, 100}));

    grid.SetSpacing({60, 10});  // the main menu widens the horizontal spacing; y is kept
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    grid.SetChildAlignment(TextAnchor::UpperCenter);
    grid.SetLayout();
    // Three columns need 3 x 100 + 2 x 60 = 420 of 320: centred, they start 50 left of the padding.
    EXPECT_TRUE(RectNear(cells[0]->screenRect(), {left + 10 - 50, top - 105, 100, 100}));
    // With three columns the fourth cell starts row two, at the same x as the first.
    EXPECT_TRUE(RectNear(cells[3]->screenRect(), {left + 10 - 50, top - 215, 100, 100}));
}

// The UI's frame lays out the grids that are enabled on active objects under an enabled canvas,
// and leaves a cell alone while its grid is hidden, disabled or under a disabled canvas.
TEST_F(LayoutTest, TheFrameLaysOutTheGridsInView) {
    RectTransform& gridRect = Element("Grid");
    gridRect.SetSizeDelta({340, 400});
    GridLayoutGroup& grid = gridRect.gameObject().AddComponent<GridLayoutGroup>();
    RectTransform& cell = Element("Cell", &gridRect.transform());
    // The marker size must differ from the grid's cell size, or a skipped layout could not be told
    // from a finished one. The cell size is copied, so it can still be used after the grid is
    // destroyed.
    const Vector2 unset{7, 7}, laidOut = grid.cellSize();
    // Puts the marker back before each frame, so a size left by an earlier layout cannot pass for
    // a new one.
    auto frameLeaves = [&](Vector2 expected) {
        cell.SetSizeDelta(unset);
        EventSystem::ProcessFrame();
        return cell.sizeDelta() == expected;
    };

    EXPECT_TRUE(frameLeaves(laidOut));
    gridRect.gameObject().SetActive(false);
    EXPECT_TRUE(frameLeaves(unset));
    gridRect.gameObject().SetActive(true);
    EXPECT_TRUE(frameLeaves(laidOut));
    grid.SetEnabled(false);
    EXPECT_TRUE(frameLeaves(unset));
    grid.SetEnabled(true);
    canvas->SetEnabled(false);
    EXPECT_TRUE(frameLeaves(unset));
    // Everything is back in view and checked once more, so the missing grid is the only reason
    // left for the cell to stay untouched below.
    canvas->SetEnabled(true);
    EXPECT_TRUE(frameLeaves(laidOut));
    // The grid reference dangles from here on; only the cell and the copied sizes are used
    // afterwards.
    World::DestroyImmediate(&grid);
    EXPECT_TRUE(frameLeaves(unset));
}

TEST_F(LayoutTest, ScrollbarAndFillValuesAreClamped) {
    Scrollbar& bar = GameObject::Create("Bar").AddComponent<Scrollbar>();
    std::vector<float> heard;
    // The listener refers to the local vector, so the value must not change once the vector is
    // gone.
    bar.AddValueChangedListener([&](float v) { heard.push_back(v); });
    struct Case {
        float set, read;
    };
    // 100 is clamped to 1 and -3 to 0. The repeated 0.25 changes nothing, so four calls give three
    // notifications, each carrying the clamped value.
    for (Case c : {Case{100, 1}, Case{-3, 0}, Case{0.25f, 0.25f}, Case{0.25f, 0.25f}}) {
        bar.SetValue(c.set);
        EXPECT_EQ(bar.value(), c.read) << c.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{1, 0, 0.25f}));

    Image& bar2 = GameObject::Create("Health").AddComponent<Image>();
    bar2.SetFillAmount(1.7f);
    EXPECT_EQ(bar2.fillAmount(), 1.0f);
    bar2.SetFillAmount(0.42f);
    EXPECT_EQ(bar2.fillAmount(), 0.42f);
}

// The widgets' editor data goes through the one field declaration: a copy keeps it, and a
// saved click handler inside the copied tree points at the copy.
TEST_F(LayoutTest, CopiesCarryTheWidgetsFields) {
    RectTransform& card = Element("Card");
    card.SetAnchorMin({0, 1});
    card.SetSizeDelta({300, 120});
    Text& label = card.gameObject().AddComponent<Text>();
    label.SetText("Car Value: <color=yellow>1234</color>");
    label.SetFontSize(48);
    label.SetAlignment(TextAnchor::MiddleCenter);
    Image& icon = card.gameObject().AddComponent<Image>();
    icon.SetSprite("car_icon");
    icon.SetColor({1, 1, 1, 146.0f / 255.0f});
    Button& button = card.gameObject().AddComponent<Button>();
    button.SetInteractable(false);
    // The target is a component of the card itself, which is what makes the copy redirect it. The
    // method name is only data here, as nothing clicks the button.
    button.onClick.persistentCalls.push_back({Ref<Component>(&label), "SelectCar"});

    GameObject& copy = Instantiate(card.gameObject());
    ASSERT_NE(&copy, &card.gameObject());
    auto* rt = copy.GetComponent<RectTransform>();
    auto* copiedLabel = copy.GetComponent<Text>();
    auto* copiedIcon = copy.GetComponent<Image>();
    auto* copiedButton = copy.GetComponent<Button>();
    // All four pointers are dereferenced below, so a missing component has to end the test here.
    ASSERT_TRUE(rt && copiedLabel && copiedIcon && copiedButton);
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(rt->sizeDelta(), Vector2(300, 120));
    EXPECT_EQ(copiedLabel->text(), label.text());
    EXPECT_EQ(copiedLabel->fontSize(), 48);
    EXPECT_EQ(copiedLabel->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(copiedIcon->sprite(), "car_icon");
    // Compared with the source's colour, so the fraction 146/255 need not be written out again.
    EXPECT_EQ(copiedIcon->color(), icon.color());
    EXPECT_FALSE(copiedButton->interactable());
    ASSERT_EQ(copiedButton->onClick.persistentCalls.size(), 1u);
    // A reference copied as it stood would still point at the original card's label.
    EXPECT_EQ(copiedButton->onClick.persistentCalls[0].target.Get(), copiedLabel);
    EXPECT_EQ(copiedButton->onClick.persistentCalls[0].method, "SelectCar");
}

}  // namespace

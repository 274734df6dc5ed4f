/*
 * Drives UI clicks end to end: a test places image-backed buttons on a canvas, feeds pointer
 * states, runs frames and checks which handlers ran. Handlers append tags to one shared list, so a
 * single comparison covers which ran, how often and in what order. The fixture builds the scene,
 * canvas and event system before a test adds its buttons. Fed input is acted on when a frame runs,
 * so expectations come after Frames().
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Outlives each test because it is a global, so SetUp clears it. Later clicks in one test append
// to it, which is why some checks look only at back().
std::vector<std::string> gCalls;

// Has no behaviour of its own; it gives CallMenuMethod a concrete type to recognise, and its type
// name appears in the expected log line.
class Menu : public Component {
    ENGINE_TYPE(Menu)
};

// Stands in for the by-name call table the host installs.
bool CallMenuMethod(Component& target, std::string_view method) {
    // False means the call was not handled. For a wrong method name that is what leads to the "has
    // no method" log entry.
    if (!dynamic_cast<Menu*>(&target) || method != "OnTapToPlayButton") return false;
    gCalls.push_back("saved OnTapToPlayButton");
    return true;
}

class EventSystemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UI::Install();
        Screen::Reset();
        MakeScene();
        gCalls.clear();
        canvasObject = &GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        eventSystem = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }
    void TearDown() override {
        // The caller is set through a static function, so it would otherwise stay in place for the
        // next test.
        ButtonClickedEvent::SetMethodCaller(nullptr);
        EngineFixture::TearDown();
    }
    // A button with an image, centred at `centre` from its parent's lower-left corner (screen
    // pixels on the 1080 x 1920 canvas).
    Button& MakeButton(const char* name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        // Equal anchors at the parent's lower-left corner make the anchored position a plain
        // distance from that corner and the size delta the full size. Centre {540, 400} with size
        // {300, 120} covers x 390 to 690 and y 340 to 460.
        GameObject& g = GameObject::Create(name, parent ? parent : &canvasObject->transform());
        RectTransform& rt = g.AddComponent<RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        g.AddComponent<Image>();
        return g.AddComponent<Button>();
    }
    void Listen(Button& b, const std::string& tag) {
        // The tag is captured by value because the listener runs long after the caller's string is
        // gone.
        b.onClick.AddListener([tag] { gCalls.push_back(tag); });
    }
    void Click(Vector2 at) { Click(at, at); }
    // A frame follows each feed, so press and release are seen in separate frames.
    void Click(Vector2 down, Vector2 up) {
        Input::FeedPointer(true, down);
        Frames(1);
        Input::FeedPointer(false, up);
        Frames(1);
    }
    GameObject* canvasObject = nullptr;
    EventSystem* eventSystem = nullptr;
};

TEST_F(EventSystemTest, AClickOverAnInteractableButtonCallsItsListenersOnceInOrder) {
    Button& play = MakeButton("Play", {540, 400}, {300, 120});
    Listen(play, "first");
    Listen(play, "second");
    Listen(play, "third");
    Click({560, 420});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second", "third"}));
    // Idle frames after the release must not repeat the click.
    Frames(3);
    EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(EventSystemTest, AClickOverANonInteractableButtonCallsNothing) {
    Button& below = MakeButton("Below", {540, 400}, {300, 120});
    Button& locked = MakeButton("Locked", {540, 400}, {300, 120});  // later sibling: on top
    Listen(below, "below");
    Listen(locked, "locked");
    // The locked button still takes the hit, so the one beneath it stays silent too.
    locked.SetInteractable(false);
    Click({540, 400});
    EXPECT_TRUE(gCalls.empty());
    locked.SetInteractable(true);
    Click({540, 400});
    EXPECT_EQ(gCalls, std::vector<std::string>{"locked"});
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    Button& a = MakeButton("A", {300, 400}, {200, 100});
    Button& b = MakeButton("B", {700, 400}, {200, 100});
    Listen(a, "a");
    Listen(b, "b");
    // A covers x 200 to 400 and B x 600 to 800, both y 350 to 450. The three gestures go from A to
    // B, from A to empty space, and from empty space to B.
    Click({300, 400}, {700, 400});
    Click({300, 400}, {300, 900});
    Click({50, 50}, {700, 400});
    EXPECT_TRUE(gCalls.empty());
    // A tap that starts and ends between two frames still clicks.
    Input::FeedPointer(true, {700, 400});
    Input::FeedPointer(false, {700, 400});
    Frames(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"b"});
}

TEST_F(EventSystemTest, TheTopmostElementTakesTheHit) {
    Button& back = MakeButton("Back", {540, 960}, {600, 600});
    Listen(back, "back");
    // A child image without a button of its own: the click reaches the parent's button.
    GameObject& badge = GameObject::Create("Badge", &back.transform());
    RectTransform& badgeRect = badge.AddComponent<RectTransform>();
    // Keeps the default centred anchors, so the badge covers x 490 to 590 and y 910 to 1010. The
    // probe at x 400 therefore misses it but is still on Back, which starts at x 240.
    badgeRect.SetSizeDelta({100, 100});
    badge.AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastTopmost({540, 960}), &badge);
    EXPECT_EQ(EventSystem::RaycastTopmost({400, 960}), &back.gameObject());
    EXPECT_EQ(EventSystem::RaycastTopmost({10, 10}), nullptr);
    Click({540, 960});
    EXPECT_EQ(gCalls, std::vector<std::string>{"back"});

    // An image that takes no hits lets the click through; one that does blocks it.
    Button& front = MakeButton("Front", {540, 960}, {200, 200});
    Listen(front, "front");
    Image* frontImage = front.GetComponent<Image>();
    ASSERT_NE(frontImage, nullptr);
    frontImage->SetRaycastTarget(false);
    // y 1040 is above the badge's top edge at 1010 but below Front's at 1060, so only Front and
    // Back compete for this point.
    Click({540, 1040});
    EXPECT_EQ(gCalls.back(), "back");
    frontImage->SetRaycastTarget(true);
    Click({540, 1040});
    EXPECT_EQ(gCalls.back(), "front");
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasIsOnTop) {
    GameObject& popupObject = GameObject::Create("Popup Canvas");
    popupObject.AddComponent<Canvas>().SetSortingOrder(5);
    Button& popupButton = MakeButton("Close", {540, 960}, {200, 200}, &popupObject.transform());
    Listen(popupButton, "popup");
    // Made later, but on the lower canvas.
    Button& menuButton = MakeButton("Menu", {540, 960}, {400, 400});
    Listen(menuButton, "menu");
    Click({540, 960});
    EXPECT_EQ(gCalls, std::vector<std::string>{"popup"});
}

TEST_F(EventSystemTest, AFailingListenerIsLoggedAndTheNextStillRuns) {
    Button& b = MakeButton("Sell", {540, 400}, {300, 120});
    Listen(b, "first");
    b.onClick.AddListener([] { throw InvalidOperationException("sell broke"); });
    Listen(b, "third");
    Click({540, 400});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(log->Contains("Click on button 'Sell' listener: InvalidOperationException: sell broke"));
}

TEST_F(EventSystemTest, SavedHandlersRunBeforeAddedListeners) {
    ButtonClickedEvent::SetMethodCaller(&CallMenuMethod);
    Menu& menu = GameObject::Create("Menu").AddComponent<Menu>();
    Button& b = MakeButton("TapToPlay", {540, 400}, {300, 120});
    Listen(b, "added");
    // Added after the listener on purpose: saved handlers go first whatever the order of
    // registration.
    b.onClick.persistentCalls.push_back({Ref<Component>(&menu), "OnTapToPlayButton"});
    // The unknown method is logged and does not stop the added listener.
    b.onClick.persistentCalls.push_back({Ref<Component>(&menu), "NoSuchMethod"});
    Click({540, 400});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"saved OnTapToPlayButton", "added"}));
    EXPECT_TRUE(log->Contains("Menu has no method 'NoSuchMethod'"));
}

TEST_F(EventSystemTest, ClicksNeedAnActiveEventSystem) {
    Button& b = MakeButton("Play", {540, 400}, {300, 120});
    Listen(b, "play");
    // A click made while the system is inactive is dropped, not queued: after reactivation only
    // the second click counts.
    eventSystem->gameObject().SetActive(false);
    Click({540, 400});
    EXPECT_TRUE(gCalls.empty());
    eventSystem->gameObject().SetActive(true);
    Click({540, 400});
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EventSystemTest, TellsWhetherThePointerOrAFingerIsOverTheUI) {
    MakeButton("Play", {540, 400}, {300, 120});
    Input::FeedPointer(false, {540, 400});
    // Finger 7 is far above the button and finger 9 is on it. Id 3 belongs to no touch and must
    // read as not over the UI. The mouse pointer counts even though it is not pressed.
    Input::FeedTouches({{7, {540, 1500}, TouchPhase::Began}, {9, {540, 410}, TouchPhase::Began}});
    Frames(1);
    EXPECT_TRUE(eventSystem->IsPointerOverUI());
    EXPECT_FALSE(eventSystem->IsPointerOverUI(7));
    EXPECT_TRUE(eventSystem->IsPointerOverUI(9));
    EXPECT_FALSE(eventSystem->IsPointerOverUI(3));
    Input::FeedPointer(false, {540, 1500});
    Frames(1);
    EXPECT_FALSE(eventSystem->IsPointerOverUI());
}

}  // namespace

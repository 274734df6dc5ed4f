// The UI sprites the desktop host makes in code: which names have one, and what their shapes
// look like once an Image draws them (tinted, and cut by the fill amount).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Sprites.h"
#include "platform/desktop/Textures.h"
#include "platform/desktop/Window.h"
#include "platform/object/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "DesktopFixture.h"

namespace {

// The alpha of a sprite image at sprite point (u, v), v up from the bottom.
int AlphaAt(const engine::Bitmap& img, float u, float v) {
    // Both u below 1 and v above 0 are required: u = 1 gives x = width, one past the row, and v =
    // 0 gives y = height, one past the last row.
    const int x = static_cast<int>(u * static_cast<float>(img.width));
    // Rows are stored from the top, so v is flipped. At 128 pixels, v = 0.85 gives 0.15 * 128 =
    // 19.2, which is row 19.
    const int y = static_cast<int>((1.0f - v) * static_cast<float>(img.height));
    // A pixel takes four bytes in r, g, b, a order, hence the * 4 and the + 3 for alpha. The index
    // is worked out in size_t, so the product is not formed in int.
    return img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3];
}

// Every sprite the game's data names has a picture: covered where its shape is, clear where
// it is not. Names the host does not know have none (they draw as a tinted square).
TEST(Sprites, EachNameTheDataUsesHasItsShape) {
    // One point of a shape with the answer expected there; what only names the spot in a failure
    // message.
    struct Probe {
        const char* what;
        float u, v;
        bool covered;
    };
    struct Case {
        const char* name;
        std::vector<Probe> probes;
    };
    // One list serves all three car names below, car_anything among them, so a car_ name that is
    // not listed anywhere still has to give a car. The arch probe sits just above the rear wheel
    // and must be clear, which keeps wheel and body apart.
    const std::vector<Probe> car = {
        {"body", 0.5f, 0.42f, true},        {"cabin", 0.5f, 0.62f, true},
        {"above the roof", 0.5f, 0.85f, false}, {"between the wheels", 0.5f, 0.24f, false},
        {"rear wheel", 0.26f, 0.26f, true}, {"front wheel", 0.76f, 0.26f, true},
        {"gap of the rear arch", 0.26f, 0.445f, false},
    };
    const Case cases[] = {
        {"car_sedan", car},
        {"car_pickup", car},
        {"car_anything", car},
        {"coin", {{"centre", 0.5f, 0.5f, true}, {"rim, top", 0.5f, 0.93f, true}, {"corner", 0.06f, 0.06f, false},
                  {"corner", 0.94f, 0.94f, false}}},
        {"gold", {{"centre", 0.5f, 0.5f, true}, {"corner", 0.06f, 0.94f, false}}},
        {"tab_shop", {{"bag", 0.5f, 0.3f, true}, {"inside the handle", 0.5f, 0.75f, false},
                      {"handle", 0.5f, 0.82f, true}, {"beside the bag", 0.05f, 0.3f, false}}},
        {"tab_free", {{"middle", 0.5f, 0.47f, true}, {"top point", 0.5f, 0.9f, true},
                      {"between the points", 0.2f, 0.85f, false}}},
    };
    for (const Case& c : cases) {
        const std::optional<engine::Bitmap> img = engine::MakeSpriteImage(c.name, 128);
        // The optional is read on the next lines, so a missing picture has to end the test here.
        ASSERT_TRUE(img.has_value()) << c.name;
        ASSERT_EQ(img->width, 128);
        ASSERT_EQ(img->rgba.size(), 128u * 128u * 4u);
        for (const Probe& p : c.probes) {
            const int alpha = AlphaAt(*img, p.u, p.v);
            // The alpha must be exactly 255 or 0. A pixel the shape covers in part fails either
            // way, so a new probe has to keep clear of the outline.
            if (p.covered) EXPECT_EQ(alpha, 255) << c.name << ": " << p.what;
            else EXPECT_EQ(alpha, 0) << c.name << ": " << p.what;
        }
    }
    // These are near misses: car lacks the underscore, Car_sedan differs in case, and tab_other
    // shows that the tab_ prefix alone is not enough.
    for (const char* unknown : {"", "road", "car", "tab_other", "Car_sedan"})
        EXPECT_FALSE(engine::MakeSpriteImage(unknown).has_value()) << "'" << unknown << "'";
}

// The sprites' scene: a background over the whole canvas and a few Images, placed in canvas
// units (1080 x 1920, half the size in window pixels) from the bottom left.
struct Placed {
    const char* name;
    const char* sprite;
    engine::Color color;
    // x and y are the lower left corner, because each of these Images has its anchors and its
    // pivot at zero.
    float x, y, size;
    float fill;  // below 1: a filled Image
};
// In bytes this is about 25, 51, 127, the middle of the ranges Background() accepts. A changed
// colour needs its matching function changed with it.
constexpr engine::Color kBackground{0.1f, 0.2f, 0.5f, 1};
constexpr engine::Color kCarRed{1, 0.2f, 0.2f, 1};
constexpr engine::Color kGold{1.0f, 0.78f, 0.1f, 1};
constexpr engine::Color kSquareGreen{0.2f, 0.9f, 0.2f, 1};
// The screenshot test picks these by index, so their order matters. The squares span x 80 to 480
// and 600 to 1000 and y 700 to 1100 and 1300 to 1700, so none overlaps another and each region
// shows one Image over the background.
const Placed kPlaced[] = {
    {"Car", "car_sedan", kCarRed, 80, 1300, 400, 1},
    {"Coin", "coin", kGold, 600, 1300, 400, 1},
    {"Half Coin", "coin", kGold, 80, 700, 400, 0.5f},
    {"Unknown", "no_such_sprite", kSquareGreen, 600, 700, 400, 1},
};

// Builds the UI root with its children and hands over ownership in the returned list. It takes no
// arguments and keeps no state, so it can be registered as a scene's builder.
std::vector<std::unique_ptr<engine::GameObject>> BuildSpritesScene() {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    auto ui = std::make_unique<engine::GameObject>("UI");
    ui->AddComponent<engine::RectTransform>();
    ui->AddComponent<engine::Canvas>();
    // Makes a child under the UI root, which owns it from then on; the returned reference stays
    // good as long as the root lives. The lambda uses ui by reference, so calls must come before
    // ui is moved into roots.
    auto add = [&](const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax) -> engine::GameObject& {
        engine::GameObject& g = engine::World::Adopt(std::make_unique<engine::GameObject>(name), &ui->transform(), nullptr);
        auto& rt = g.AddComponent<engine::RectTransform>();
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot({0, 0});
        return g;
    };
    // Anchors at opposite corners with a zero size delta stretch this to the whole canvas. It is
    // added before the placed Images, which have to show on top of it.
    engine::GameObject& back = add("Background", {0, 0}, {1, 1});
    back.GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    back.AddComponent<engine::Image>().SetColor(kBackground);
    for (const Placed& p : kPlaced) {
        engine::GameObject& g = add(p.name, {0, 0}, {0, 0});
        auto* rt = g.GetComponent<engine::RectTransform>();
        rt->SetAnchoredPosition({p.x, p.y});
        rt->SetSizeDelta({p.size, p.size});
        auto& image = g.AddComponent<engine::Image>();
        image.SetSprite(p.sprite);
        image.SetColor(p.color);
        // Only the half coin takes this branch; the others keep the type a new Image has.
        if (p.fill < 1) {
            image.SetType(engine::Image::Type::Filled);
            image.SetFillAmount(p.fill);
        }
    }
    roots.push_back(std::move(ui));
    return roots;
}

// The colour tests leave a margin around the tint for rounding and shading.
bool Background(int r, int g, int b) { return r < 45 && g > 35 && g < 70 && b > 110 && b < 145; }
bool Red(int r, int g, int b) { return r > 220 && g < 70 && b < 70; }
// Its red stays below 150 while Red() starts above 220, so the window cannot pass for body paint,
// nor the body for window.
bool DarkRed(int r, int g, int b) { return r > 80 && r < 150 && g < 40 && b < 40; }
// The wide range of r lets darker shades of the tint count as gold too; g below r and a low b keep
// out the background and the green square.
bool Gold(int r, int g, int b) { return r > 150 && g > 100 && g < r && b < 60; }
bool Green(int r, int g, int b) { return g > 200 && r < 70 && b < 70; }

// A region of a placed Image in sprite units (u right, v up), as window pixels from the top.
Region In(const Placed& p, const char* what, float u0, float v0, float u1, float v1, bool (*matches)(int, int, int),
          double least, double most) {
    // The canvas is 1920 units high and the window 960 pixels, hence the half scale.
    constexpr float scale = 0.5f, windowHeight = 960;
    // Canvas y grows upwards and window rows downwards, so the Image's top row comes from its
    // upper edge. The coin at 600, 1300 with size 400 gets x = 300, top = 960 - 850 = 110 and side
    // = 200.
    const float x = p.x * scale, top = windowHeight - (p.y + p.size) * scale, side = p.size * scale;
    // v1, the upper edge, gives the first row and v0 the last. For that coin, u and v from 0.5 to
    // 1 become columns 400 to 500 and rows 110 to 210.
    return {what,
            static_cast<int>(x + u0 * side),
            static_cast<int>(top + (1 - v1) * side),
            static_cast<int>(x + u1 * side),
            static_cast<int>(top + (1 - v0) * side),
            matches,
            least,
            most};
}

TEST_F(DesktopFixture, SpritesDrawTheirShapesTintedByTheImageColour) {
    // The scene has to be registered before the screenshot is taken, as the host builds it from
    // this function.
    engine::SceneManager::AddToBuild("Sprites", BuildSpritesScene);
    const auto pixels = Screenshot("desktop_sprites", 2);
    const Placed &car = kPlaced[0], &coin = kPlaced[1], &half = kPlaced[2], &square = kPlaced[3];
    // The two numbers at the end of a row bound the share of matching pixels. The strip below the
    // wheels accepts 0.8, since it reaches up to v = 0.2 where the tyres may touch it. The half
    // coin is cut near column 140; its two regions stop at about 136 and start at about 144,
    // leaving the edge itself out.
    const Region regions[] = {
        In(car, "car, above the roof", 0.05f, 0.80f, 0.95f, 0.97f, Background, 1, 1),
        In(car, "car, between the wheels under the body", 0.42f, 0.18f, 0.58f, 0.26f, Background, 1, 1),
        In(car, "car, below the wheels", 0.05f, 0.03f, 0.95f, 0.2f, Background, 0.8, 1),
        In(car, "car, the body between the arches", 0.42f, 0.36f, 0.58f, 0.48f, Red, 1, 1),
        In(car, "car, the window: a darker shade of the tint", 0.38f, 0.57f, 0.46f, 0.66f, DarkRed, 1, 1),
        In(coin, "coin, bottom left corner", 0, 0, 0.1f, 0.1f, Background, 1, 1),
        In(coin, "coin, top right corner", 0.9f, 0.9f, 1, 1, Background, 1, 1),
        In(coin, "coin, top left corner", 0, 0.9f, 0.1f, 1, Background, 1, 1),
        In(coin, "coin, centre", 0.4f, 0.4f, 0.6f, 0.6f, Gold, 1, 1),
        In(coin, "coin, rim at the bottom", 0.45f, 0.06f, 0.55f, 0.12f, Gold, 1, 1),
        In(coin, "coin, rim at the right", 0.88f, 0.45f, 0.94f, 0.55f, Gold, 1, 1),
        In(half, "half-filled coin, its left half", 0.15f, 0.4f, 0.48f, 0.6f, Gold, 1, 1),
        In(half, "half-filled coin, past its fill amount", 0.52f, 0.1f, 0.95f, 0.9f, Background, 1, 1),
        In(square, "unknown sprite, a whole tinted square", 0.02f, 0.02f, 0.98f, 0.98f, Green, 1, 1),
    };
    ExpectRegions(pixels, regions);
}

// Names of one shape share one texture, made once; each shape has its own.
TEST_F(DesktopFixture, NamesOfOneShapeShareOneTexture) {
    // Textures are GL objects and need the window's context, so the window comes first. Being
    // declared first it is also destroyed last, after the library.
    engine::Window window(64, 64, "sprites", false);
    engine::TextureLibrary textures;
    const GLuint car = textures.Get("car_sedan"), pickup = textures.Get("car_pickup"), coin = textures.Get("coin");
    // Zero is GL's name for no texture. Without this check the next comparison would also hold if
    // both lookups had failed.
    EXPECT_NE(car, 0u);
    EXPECT_EQ(textures.Get("car_anything"), car);
    // The name is not an exact match for car_pickup, yet it must find the pickup's shape and not
    // the general car.
    EXPECT_EQ(textures.Get("car_big_pickup"), pickup);
    EXPECT_EQ(textures.Get("gold"), coin);
    EXPECT_EQ(textures.Get("gold_coin"), coin);
    const std::vector<GLuint> distinct{car, pickup, coin, textures.Get("tab_shop"), textures.Get("tab_free")};
    // Compares each pair once: five textures make ten pairs.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = i + 1; j < distinct.size(); ++j) EXPECT_NE(distinct[i], distinct[j]) << i << " and " << j;
    EXPECT_EQ(textures.Get("no_such_sprite"), 0u);
}

}  // namespace

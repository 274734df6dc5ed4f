#include "platform/desktop/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

namespace {

// Shapes are described by signed distance (negative inside) in sprite units: x from 0 at
// the left to 1 at the right, y from 0 at the bottom to 1 at the top.
struct P {
    float x, y;
};

P Sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

float Circle(P p, P centre, float radius) { return Length(Sub(p, centre)) - radius; }

// A box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
float RoundBox(P p, float x0, float y0, float x1, float y1, float radius) {
    const P half{(x1 - x0) * 0.5f - radius, (y1 - y0) * 0.5f - radius};
    const P q{std::abs(p.x - (x0 + x1) * 0.5f) - half.x, std::abs(p.y - (y0 + y1) * 0.5f) - half.y};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Any simple polygon (points in order, either way round).
float Polygon(P p, const std::vector<P>& v) {
    float d = Dot(Sub(p, v[0]), Sub(p, v[0]));
    float sign = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P e = Sub(v[j], v[i]);
        const P w = Sub(p, v[i]);
        const float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// A five-pointed star, point up.
std::vector<P> Star(P centre, float outer, float inner) {
    std::vector<P> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return points;
}

// Paints layers back to front onto a transparent square. Each layer is a grey level and a
// distance function; its edge is smoothed over one pixel.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), grey_(Count(), 1.0f), alpha_(Count(), 0.0f) {}

    template <typename Shape>
    void Fill(float grey, Shape&& distance) {
        const float pixel = 1.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                // Rows of the bitmap run from the top; sprite y runs up.
                const P p{(static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel};
                const float cover = std::clamp(0.5f - distance(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x);
                // "Over" in straight alpha; a transparent pixel keeps the colour laid on it,
                // so smoothing between it and its neighbours brings no dark fringe.
                const float a = cover + alpha_[at] * (1.0f - cover);
                grey_[at] = alpha_[at] <= 0.0f ? grey : (grey * cover + grey_[at] * alpha_[at] * (1.0f - cover)) / a;
                alpha_[at] = a;
            }
    }

    // Clears what a shape covers (to cut gaps into what is already painted).
    template <typename Shape>
    void Cut(Shape&& distance) {
        const float pixel = 1.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const P p{(static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel};
                const float keep = std::clamp(0.5f + distance(p) / pixel, 0.0f, 1.0f);
                alpha_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)] *= keep;
            }
    }

    Bitmap Image() const {
        Bitmap img;
        img.width = img.height = size_;
        img.rgba.resize(Count() * 4);
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (std::size_t i = 0; i < Count(); ++i) {
            img.rgba[i * 4] = img.rgba[i * 4 + 1] = img.rgba[i * 4 + 2] = byte(grey_[i]);
            img.rgba[i * 4 + 3] = byte(alpha_[i]);
        }
        return img;
    }

private:
    std::size_t Count() const { return static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_); }
    int size_;
    std::vector<float> grey_, alpha_;
};

// A car from the side, facing right: body, cabin with its windows, two wheels in arches.
// A pickup has its cabin forward and an open bed behind.
Bitmap Car(int size, bool pickup) {
    Canvas c(size);
    constexpr float wheelY = 0.33f, wheelR = 0.105f, archR = 0.13f;
    const P rear{0.26f, wheelY}, front{0.76f, wheelY};
    const std::vector<P> cabin = pickup
        ? std::vector<P>{{0.44f, 0.52f}, {0.80f, 0.52f}, {0.72f, 0.70f}, {0.48f, 0.70f}}
        : std::vector<P>{{0.20f, 0.52f}, {0.82f, 0.52f}, {0.66f, 0.72f}, {0.32f, 0.72f}};
    c.Fill(0.96f, [&](P p) { return Polygon(p, cabin) - 0.02f; });
    c.Fill(0.96f, [&](P p) { return RoundBox(p, 0.04f, 0.30f, 0.96f, 0.54f, 0.07f); });
    // The windows: the cabin shrunk, split by a pillar.
    const std::vector<P> glass = pickup
        ? std::vector<P>{{0.49f, 0.545f}, {0.755f, 0.545f}, {0.70f, 0.665f}, {0.51f, 0.665f}}
        : std::vector<P>{{0.26f, 0.545f}, {0.765f, 0.545f}, {0.645f, 0.685f}, {0.345f, 0.685f}};
    const float pillar = pickup ? 0.58f : 0.51f;
    c.Fill(0.45f, [&](P p) { return std::max(Polygon(p, glass), 0.018f - std::abs(p.x - pillar)); });
    if (pickup) c.Fill(0.75f, [](P p) { return RoundBox(p, 0.08f, 0.51f, 0.40f, 0.53f, 0.01f); });  // bed rim
    c.Fill(0.55f, [](P p) { return RoundBox(p, 0.90f, 0.44f, 0.955f, 0.49f, 0.02f); });  // head lamp
    c.Cut([&](P p) { return std::min(Circle(p, rear, archR), Circle(p, front, archR)); });
    for (P wheel : {rear, front}) {
        c.Fill(0.22f, [&](P p) { return Circle(p, wheel, wheelR); });
        c.Fill(0.80f, [&](P p) { return Circle(p, wheel, wheelR * 0.5f); });
    }
    return c.Image();
}

// A coin: a face inside a darker rim, a star pressed in its middle.
Bitmap Coin(int size) {
    Canvas c(size);
    const P centre{0.5f, 0.5f};
    c.Fill(0.70f, [&](P p) { return Circle(p, centre, 0.46f); });
    c.Fill(1.00f, [&](P p) { return Circle(p, centre, 0.38f); });
    c.Fill(0.80f, [&](P p) { return std::abs(Circle(p, centre, 0.32f)) - 0.012f; });
    const std::vector<P> star = Star({0.5f, 0.49f}, 0.22f, 0.095f);
    c.Fill(0.74f, [&](P p) { return Polygon(p, star); });
    return c.Image();
}

// A shopping bag with a handle, its top folded over.
Bitmap ShopBag(int size) {
    Canvas c(size);
    c.Fill(0.96f, [](P p) {
        const float arc = std::abs(Circle(p, {0.5f, 0.66f}, 0.16f)) - 0.035f;
        return std::max(arc, 0.62f - p.y);
    });
    const std::vector<P> bag{{0.17f, 0.08f}, {0.83f, 0.08f}, {0.78f, 0.68f}, {0.22f, 0.68f}};
    c.Fill(0.96f, [&](P p) { return Polygon(p, bag) - 0.02f; });
    c.Fill(0.70f, [](P p) { return RoundBox(p, 0.22f, 0.58f, 0.78f, 0.62f, 0.015f); });
    c.Fill(0.70f, [](P p) { return std::min(Circle(p, {0.38f, 0.52f}, 0.025f), Circle(p, {0.62f, 0.52f}, 0.025f)); });
    return c.Image();
}

// A star with a soft inner face.
Bitmap FreeStar(int size) {
    Canvas c(size);
    const std::vector<P> outer = Star({0.5f, 0.47f}, 0.48f, 0.21f);
    const std::vector<P> inner = Star({0.5f, 0.47f}, 0.30f, 0.13f);
    c.Fill(0.80f, [&](P p) { return Polygon(p, outer) - 0.015f; });
    c.Fill(1.00f, [&](P p) { return Polygon(p, inner); });
    return c.Image();
}

}  // namespace

std::optional<SpriteShape> SpriteShapeOf(const std::string& name) {
    if (name.rfind("car_", 0) == 0)
        return name.find("pickup") != std::string::npos ? SpriteShape::Pickup : SpriteShape::Car;
    if (name == "coin" || name == "gold" || name == "gold_coin") return SpriteShape::Coin;
    if (name == "tab_shop") return SpriteShape::ShopBag;
    if (name == "tab_free") return SpriteShape::Star;
    return std::nullopt;
}

Bitmap MakeSpriteImage(SpriteShape shape, int size) {
    switch (shape) {
    case SpriteShape::Car: return Car(size, false);
    case SpriteShape::Pickup: return Car(size, true);
    case SpriteShape::Coin: return Coin(size);
    case SpriteShape::ShopBag: return ShopBag(size);
    case SpriteShape::Star: return FreeStar(size);
    }
    return Coin(size);
}

std::optional<Bitmap> MakeSpriteImage(const std::string& name, int size) {
    const std::optional<SpriteShape> shape = SpriteShapeOf(name);
    if (!shape) return std::nullopt;
    return MakeSpriteImage(*shape, size);
}

}  // namespace engine

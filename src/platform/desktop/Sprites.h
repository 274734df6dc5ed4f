// The UI sprites this host draws, made in code at start-up from the names the game's data
// gives an Image: a car seen from the side for any name starting "car_", a coin for the gold
// icons ("coin", "gold", "gold_coin"), a shopping bag for "tab_shop" and a star for
// "tab_free". They are drawn white and grey on a transparent ground, so the Image's colour
// tints them. Any other name has no image here and draws as a tinted square.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/Textures.h"

namespace engine {

// The distinct pictures behind the names: every name of one shape shares one image.
enum class SpriteShape : int { Car, Pickup, Coin, ShopBag, Star };
constexpr int kSpriteShapeCount = 5;

// The shape a name draws, or none when the name is not one of the sprites above.
std::optional<SpriteShape> SpriteShapeOf(const std::string& name);
// The shape as a square RGBA image of `size` pixels (edges smoothed).
Bitmap MakeSpriteImage(SpriteShape shape, int size = 256);
// The sprite of that name, or none when the name has no shape.
std::optional<Bitmap> MakeSpriteImage(const std::string& name, int size = 256);

}  // namespace engine

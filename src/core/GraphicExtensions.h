// Helpers on UI graphics (images and texts).
#pragma once

#include "platform/exceptions/Exceptions.h"
#include "platform/ui/Graphic.h"

namespace brindlow::GraphicExtensions {

// Gives the graphic its current colour with the alpha replaced. NullReferenceException when
// there is no graphic.
inline void SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) throw engine::NullReferenceException("SetAlpha: no graphic");
    engine::Color color = graphic->color();
    color.a = alpha;
    graphic->SetColor(color);
}

}  // namespace brindlow::GraphicExtensions

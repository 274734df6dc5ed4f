// Canvas: the root of a screen UI. It scales a reference resolution (1080 x 1920 portrait) to
// the screen, matching the width (matchWidthOrHeight 0), the height (1) or a blend between
// them, or, with `expand`, fitting the whole reference area inside the screen (the smaller of
// the two fits: a landscape window keeps portrait-sized elements), and lays its elements out
// in the scaled size. Canvases draw and take clicks in
// sortingOrder, later ones on top; inside one, later siblings and deeper children are on top.
// A canvas under another canvas is laid out as a plain element of the outer one.
#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas : public Component {
    ENGINE_TYPE(Canvas)
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
    float matchWidthOrHeight() const { return match_; }
    bool expand() const { return expand_; }
    void SetExpand(bool expand) { expand_ = expand; }
    void SetMatchWidthOrHeight(float m) { match_ = Mathf::Clamp01(m); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale factor).
    Vector2 size() const;
    // Its rectangle (centred on its pivot) and its map to the screen.
    UiFrame frame() const;
    // No ancestor object carries a canvas.
    bool isRootCanvas() const;

    // The enabled root canvases on active objects, in drawing order (lowest first).
    static std::vector<Canvas*> RootCanvases();
    static void RootCanvases(std::vector<Canvas*>& out);  // into a reused buffer

private:
    Vector2 referenceResolution_{1080, 1920};
    float match_ = 0;
    int sortingOrder_ = 0;
    bool scaleWithScreenSize_ = true;
    bool expand_ = false;
};

}  // namespace engine

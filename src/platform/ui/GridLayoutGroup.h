// GridLayoutGroup: places its active child elements in a grid of equal cells, row by row from
// the upper left, inside its own rectangle less the padding. The grid as a whole sits in that
// area as childAlignment says.
#pragma once

#include "platform/object/Component.h"
#include "platform/ui/Text.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& v) {
        Field(v, "left", left);
        Field(v, "right", right);
        Field(v, "top", top);
        Field(v, "bottom", bottom);
    }
};

class GridLayoutGroup final : public Component {
    ENGINE_TYPE(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 s) { cellSize_ = s; }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 s) { spacing_ = s; }
    RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset p) { padding_ = p; }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c, int count = 1);
    int constraintCount() const { return constraintCount_; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

    // Sets the children's anchors, size and position (the UI's input stage runs it each frame,
    // before hit tests).
    void SetLayout();
    // Whether any grid is enabled on an active object: when none is, the UI's frame has no
    // layout to set and walks no canvas for one.
    static bool AnyActiveAndEnabled();

private:
    RectOffset padding_;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine

/*
 * Writes the anchors, size and position of the active children so that they form a grid. SetLayout
 * counts the cells, derives columns and rows from the constraint, aligns the used block inside the
 * padded area, then places the cells in child order. OnEnable and OnDisable keep a list shared by
 * all grids, and AnyActiveAndEnabled reads it to tell whether there is a layout to set.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/ui/EnabledList.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the list exists whenever the first grid is
// enabled, whatever the order of static initialisation.
EnabledList<GridLayoutGroup>& Enabled() {
    static EnabledList<GridLayoutGroup> list;
    return list;
}
}  // namespace

void GridLayoutGroup::Fields(FieldVisitor& v) {
    Field(v, "padding", padding_);
    Field(v, "cellSize", cellSize_);
    Field(v, "spacing", spacing_);
    Field(v, "constraint", constraint_);
    Field(v, "constraintCount", constraintCount_);
    Field(v, "childAlignment", childAlignment_);
}

void GridLayoutGroup::OnEnable() { Enabled().Add(this); }

void GridLayoutGroup::OnDisable() { Enabled().Remove(this); }

bool GridLayoutGroup::AnyActiveAndEnabled() {
    for (const Ref<GridLayoutGroup>& r : Enabled().items())
        if (const GridLayoutGroup* g = r.Get(); g && g->isActiveAndEnabled()) return true;
    return false;
}

void GridLayoutGroup::SetConstraint(Constraint c, int count) {
    constraint_ = c;
    constraintCount_ = std::max(1, count);
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    // The cells: the active children with a rect transform, in order. Counted, then placed in
    // a second pass: the layout runs every frame and needs no list of them.
    auto cellOf = [](const GameObject& child) { return child.activeSelf() ? child.GetComponent<RectTransform>() : nullptr; };
    int n = 0;
    for (auto& child : gameObject().children())
        if (cellOf(*child)) ++n;
    if (n == 0) return;

    const Rect area = self->rect();
    const float width = area.width - static_cast<float>(padding_.left + padding_.right);
    const float height = area.height - static_cast<float>(padding_.top + padding_.bottom);
    int columns = 1, rows = 1;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            // Clamped here as well as in SetConstraint: Fields exposes constraintCount_ directly,
            // and a count of 0 would divide by zero in the next step.
            columns = std::max(1, constraintCount_);
            // Rounds up, so a part-filled last row still counts: 7 cells in 3 columns give (7 + 2)
            // / 3 = 3 rows.
            rows = (n + columns - 1) / columns;
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount_);
            columns = (n + rows - 1) / rows;
            break;
        case Constraint::Flexible:
            // A row of k cells has k - 1 gaps, so one spacing is added to the width before
            // dividing: width 320, cell 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001
            // keeps such an exact fit from rounding down to 2. A zero or negative step leaves one
            // column.
            if (cellSize_.x + spacing_.x > 0)
                columns = static_cast<int>(std::floor((width + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
            columns = std::clamp(columns, 1, n);
            rows = (n + columns - 1) / columns;
            break;
    }
    // A fixed count above n would add empty columns to usedW and shift the alignment.
    columns = std::min(columns, n);
    const float usedW = static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x;
    const float usedH = static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y;
    // Relies on the order of TextAnchor, three per row: MiddleRight is 5, so 5 % 3 = 2 gives
    // alignX 1 and 5 / 3 = 1 gives alignY 0.5.
    const int anchor = static_cast<int>(childAlignment_);
    const float alignX = static_cast<float>(anchor % 3) * 0.5f;  // left, centre, right
    const float alignY = static_cast<float>(anchor / 3) * 0.5f;  // top, middle, bottom
    const float startX = static_cast<float>(padding_.left) + (width - usedW) * alignX;
    const float startY = static_cast<float>(padding_.top) + (height - usedH) * alignY;

    int i = 0;
    for (auto& child : gameObject().children()) {
        RectTransform* cell = cellOf(*child);
        if (!cell) continue;
        RectTransform& rt = *cell;
        const int col = i % columns, row = i / columns;
        const float left = startX + static_cast<float>(col) * (cellSize_.x + spacing_.x);
        const float top = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
        // Anchored at the upper-left corner: x runs right, y runs down from the top edge.
        rt.SetAnchorMin({0, 1});
        rt.SetAnchorMax({0, 1});
        rt.SetSizeDelta(cellSize_);
        // The anchored position is the pivot's, not the corner's: a 100 x 100 cell at left 0, top
        // 0 with a centred pivot goes to (50, -50).
        rt.SetAnchoredPosition({left + rt.pivot().x * cellSize_.x, -(top + (1.0f - rt.pivot().y) * cellSize_.y)});
        ++i;
    }
}

}  // namespace engine

/*
 * Keeps each grid in the instance list for its lifetime and places its children by counting cells
 * from the top left.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform {

GridLayoutGroup::GridLayoutGroup() {
    InstanceList<GridLayoutGroup>::Add(this);
}
GridLayoutGroup::~GridLayoutGroup() {
    InstanceList<GridLayoutGroup>::Remove(this);
}

void GridLayoutGroup::Layout() {
    int index = 0;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) {
            continue;
        }
        RectTransform* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt) {
            continue;
        }
        const int column = index % constraintCount_;
        const int row = index / constraintCount_;
        // Only children that get a cell are counted, so inactive ones and those without a
        // RectTransform leave no gap.
        ++index;
        const Vector2 topLeft{1.0f * column * (cellSize_.x + spacing_.x),
                              -1.0f * row * (cellSize_.y + spacing_.y)};
        if (!(rt->anchorMin() == Vector2{0.0f, 1.0f}) || !(rt->anchorMax() == Vector2{0.0f, 1.0f})) {
            rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        }
        if (!(rt->sizeDelta() == cellSize_)) {
            rt->SetSizeDelta(cellSize_);
        }
        // The anchored position is where the pivot goes. Index 4 in 3 columns, with 100 x 100
        // cells and spacing 10, has its corner at (110, -110); a centred pivot lands at (160,
        // -160).
        const Vector2 pivot = rt->pivot();
        rt->SetAnchoredPosition(
            {topLeft.x + cellSize_.x * pivot.x, topLeft.y - cellSize_.y * (1.0f - pivot.y)});
    }
}

}  // namespace platform

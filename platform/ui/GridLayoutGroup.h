#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneRevision.h"
#include "platform/render/InstanceList.h"

namespace platform {

// Lays the active children of its element out in a grid of fixed-size cells, row by row from the
// top left corner, constraintCount cells to a row, spacing apart. Each child is anchored at the
// top left with its size set to cellSize. The UI walk runs Layout() before each use (UI.h), so
// children added or switched on appear in place.
class GridLayoutGroup : public Component {
public:
    GridLayoutGroup();
    ~GridLayoutGroup() override;

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size) {
        cellSize_ = size;
        SceneRevision::Bump();
    }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing) {
        spacing_ = spacing;
        SceneRevision::Bump();
    }
    // Columns; at least 1.
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int columns) {
        constraintCount_ = columns < 1 ? 1 : columns;
        SceneRevision::Bump();
    }

    void Layout();

    static const std::vector<GridLayoutGroup*>& All() { return InstanceList<GridLayoutGroup>::All(); }

private:
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_;
    int constraintCount_ = 1;
};

}  // namespace platform

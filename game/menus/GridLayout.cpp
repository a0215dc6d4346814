/*
 * Places children by their running number among those that are active and have a UiRect. The
 * positions are worked out afresh on each pass, so hiding or adding a child moves the later ones
 * on the next late tick.
 */
#include "game/menus/GridLayout.h"

#include <algorithm>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"

fw::Vec2 GridLayout::cellCentre(int i) const {
    // At least one column, so the division below never meets zero. With the defaults, i = 5 gives
    // column 1, row 1 and the centre (110, -110); y falls as rows go down.
    const int cols = std::max(1, columns);
    const auto col = static_cast<float>(i % cols), row = static_cast<float>(i / cols);
    return {start.x + col * (cellSize.x + spacing.x), start.y - row * (cellSize.y + spacing.y)};
}

void GridLayout::lateTick() {
    int i = 0;
    for (fw::Transform* child : transform().children()) {
        fw::GameObject& o = child->gameObject();
        auto* r = o.getComponent<fw::UiRect>();
        if (!o.activeSelf() || !r) continue;
        // The index advances only here, so skipped children leave no gap.
        r->anchoredPosition = cellCentre(i++);
    }
}

void GridLayout::describe(fw::FieldVisitor& f) {
    f.field("columns", columns);
    f.field("cellSize", cellSize);
    f.field("spacing", spacing);
    f.field("start", start);
}

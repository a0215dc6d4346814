#pragma once
// Lays its object's active children out in rows of `columns` cells, left to right and top down,
// every frame, so that copies made at run time (the level grid, the offer cards) find their
// places too.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class GridLayout : public fw::Component {
  public:
    int columns = 4;
    fw::Vec2 cellSize{100, 100}; // the step between cell centres, less the spacing
    fw::Vec2 spacing{10, 10};
    fw::Vec2 start{0, 0}; // the first cell's centre, in the parent's rectangle

    void lateTick() override;
    void onStart() override { lateTick(); }
    /// The centre of cell i.
    fw::Vec2 cellCentre(int i) const;

    void describe(fw::FieldVisitor& f) override;
};

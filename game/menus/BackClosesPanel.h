#pragma once
// An overlay that the back key closes before it walks the menus back: the level grid and its
// video pop-up open over a menu without a menu state of their own, so a step back through the
// states alone would leave them on screen over the main menu.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class BackClosesPanel : public fw::Component {
public:
    fw::ObjectRef reopen;   // what the overlay covered, shown again when it closes

    /// Hides the overlay and shows what it covered, as the overlay's own back button does.
    void close();

    void describe(fw::FieldVisitor& f) override;
};

#pragma once
// One rider of the rider menu: the object that shows it, its price and its info texts.
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Handles.h"

struct players {
    fw::ObjectRef playerObject;    // shown while this rider is browsed
    int price = 0;                 // coins
    std::vector<float> percentage; // stat bar values (the bars are scene dressing)
    std::vector<std::string> info; // one text per info field of the menu

    void describe(fw::FieldVisitor& f);
};

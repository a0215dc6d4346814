#pragma once
// One call of a list set in the scene: a method called by name on an object, with an optional
// text argument (every component of the object that has the method hears it).
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Handles.h"

struct SceneCall {
    fw::ObjectRef target;
    std::string method;
    std::string argument;

    /// Makes the call; false when the target is gone or nothing on it has the method.
    bool invoke() const;
    void describe(fw::FieldVisitor& f);
};

#pragma once
// One row of the sound controller's one-shot table: a name, its clip and the volume to play at.
#include <string>

#include "engine/reflect/Fields.h"

struct SoundsAndName {
    std::string name;
    fw::AssetRef clip;   // may be missing
    float volume = 0.5f; // 0 to 1

    void describe(fw::FieldVisitor& f);
};

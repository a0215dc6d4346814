/*
 * Hands a row's three fields to the visitor by name.
 */
#include "game/audio/SoundsAndName.h"

void SoundsAndName::describe(fw::FieldVisitor& f) {
    f.field("name", name);
    f.field("clip", fw::AssetKind::AudioClip, clip);
    f.field("volume", volume);
}

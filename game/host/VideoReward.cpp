/*
 * Binds a reward row's four texts to their field names.
 */
#include "game/host/VideoReward.h"

#include "engine/reflect/Fields.h"

void VideoReward::describe(fw::FieldVisitor& f) {
    f.field("offer", offer);
    f.field("object", object);
    f.field("method", method);
    f.field("argument", argument);
}

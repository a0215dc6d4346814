/*
 * Forwards a call bound in a scene to the host, without arguments and without using any answer.
 */
#include "game/host/Sorvosu.h"

#include "engine/reflect/Fields.h"
#include "game/host/CallAndroidUtil.h"

void Sorvosu::chaping() {
    CallAndroidUtil::GetInstance().CallAndroid(runtime(), "chaping", {});
}

void Sorvosu::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.method("chaping", [this](std::string_view) { chaping(); });
}

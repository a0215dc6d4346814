/*
 * Works out how many screen pixels one canvas unit covers and writes that scale and the screen's
 * centre into the canvas's own transform. Everything derives from the runtime's current screen on
 * each call; no scale is cached. Activation registers the canvas with the UI system, if there is
 * one, and places it at once when it is a root; deactivation unregisters it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace fw {

float Canvas::scaleFor(Vec2 reference, float match, Vec2 screen) {
    // A missing reference or an empty screen gives scale 1, which keeps the logarithms finite and
    // lets size() divide by the result.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // With reference 1280x720, screen 2560x720 and match 0.5, the logs are 1 and 0, their blend is
    // 0.5 and the scale is about 1.41.
    return std::exp2(lerp(logWidth, logHeight, match));
}

float Canvas::scaleFactor() const {
    const Screen& s = runtime().screen();
    if (expand && referenceResolution.x > 0 && referenceResolution.y > 0 && s.width > 0 && s.height > 0)
        return std::min(static_cast<float>(s.width) / referenceResolution.x,
                        static_cast<float>(s.height) / referenceResolution.y);
    return scaleFor(referenceResolution, matchWidthOrHeight,
                    Vec2(static_cast<float>(s.width), static_cast<float>(s.height)));
}

Vec2 Canvas::size() const {
    const Screen& s = runtime().screen();
    return Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    // A disabled canvas higher up does not count, so the walk continues past it.
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::placeOnScreen() {
    const Screen& s = runtime().screen();
    const Vec3 centre(static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f, 0);
    const float k = scaleFactor();
    Transform& t = transform();
    Vec3 parentScale(1, 1, 1);
    if (Transform* p = t.parent()) parentScale = p->lossyScale();
    // Dividing by the parent's world scale makes the canvas's world scale come out as k; a zero
    // axis would divide by zero, so it takes k as it is.
    const Vec3 local(parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k,
                     parentScale.z != 0 ? k / parentScale.z : k);
    // Only write on change: every write moves the transform's change stamp.
    if (glm::any(glm::greaterThan(glm::abs(t.position() - centre), Vec3(1e-3f)))) t.setPosition(centre);
    if (glm::any(glm::greaterThan(glm::abs(t.localScale() - local), Vec3(1e-6f)))) t.setLocalScale(local);
}

void Canvas::onActivate() {
    if (auto* ui = runtime().system<UiSystem>()) ui->canvasStarted(*this);
    if (isRootCanvas()) placeOnScreen();
}

void Canvas::onDeactivate() {
    if (auto* ui = runtime().system<UiSystem>()) ui->canvasStopped(*this);
}

void Canvas::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("referenceResolution", referenceResolution);
    f.field("matchWidthOrHeight", matchWidthOrHeight);
    f.field("expand", expand);
    f.field("sortOrder", sortOrder);
    f.field("textOutline", textOutline);
}

} // namespace fw

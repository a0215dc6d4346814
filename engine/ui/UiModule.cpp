#include "engine/ui/UiModule.h"

#include <optional>

#include "engine/reflect/ClassRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace fw {
namespace {

// The centre of the named element, after checking what a touch there would reach.
std::optional<Vec2> aimAt(Runtime& rt, const std::string& event, const std::string& name) {
    auto* ui = rt.system<UiSystem>();
    if (!ui) {
        rt.log().write("UI: " + event + " " + name + ": the UI is not installed");
        return std::nullopt;
    }
    GameObject* object = rt.find(name);
    if (!object) {
        rt.log().write("UI: " + event + " " + name + ": no active object of that name");
        return std::nullopt;
    }
    const auto layout = UiRect::layoutOf(*object);
    if (!layout) {
        rt.log().write("UI: " + event + " " + name + ": the object is not on a canvas");
        return std::nullopt;
    }
    const Vec2 centre = layout->screenRect().center();
    GameObject* hit = ui->raycast(rt, centre);
    if (!hit)
        rt.log().write("UI: " + event + " " + name +
                       ": nothing there catches touches; the press reaches nothing");
    else if (!hit->transform().isChildOf(object->transform()))
        rt.log().write("UI: " + event + " " + name + ": covered by " + hit->path() +
                       ", which gets the press");
    return centre;
}

} // namespace

void registerUiComponents(ClassRegistry& classes) {
    classes.add<Canvas>("Canvas");
    classes.add<CanvasGroup>("CanvasGroup");
    classes.add<UiRect>("UiRect");
    classes.add<UiText>("UiText");
    classes.add<UiImage>("UiImage");
    classes.add<UiInputField>("UiInputField");
    classes.add<UiButton>("UiButton");
}

void installUi(Runtime& rt) {
    if (rt.system<UiSystem>()) return;
    auto owned = std::make_unique<UiSystem>(rt.assets().path("sprites"));
    UiSystem* ui = owned.get();
    rt.addSystem(std::move(owned));
    rt.assets().setAssetCheck(AssetKind::Sprite,
                              [ui](std::string_view name) { return ui->sprites().exists(name); });
    ui->connectRenderer(rt);
    // Where frames are drawn from the start, the first one needs the painted shapes and a font;
    // a run that draws nothing looks for neither (the font search reads all of fontconfig's setup).
    if (const Renderer* renderer = rt.system<Renderer>(); renderer && renderer->hasContext()) {
        ui->sprites().prepareBuiltIns();
        TextRenderer::startFontSearch();
    }
}

void pressUiElement(Runtime& rt, const std::string& objectName) {
    const auto at = aimAt(rt, "button", objectName);
    if (!at) return;
    rt.system<UiSystem>()->rememberScriptedPress(objectName, *at);
    rt.input().pointerPress(*at);
}

void releaseUiElement(Runtime& rt, const std::string& objectName) {
    auto* ui = rt.system<UiSystem>();
    if (!ui) return;
    Vec2 at;
    if (!ui->takeScriptedPress(objectName, at)) return; // the press never went down
    rt.input().pointerRelease(at);
}

void typeIntoField(Runtime& rt, const std::string& objectName, const std::string& text) {
    if (GameObject* o = rt.find(objectName); o && !o->getComponent<UiInputField>()) {
        rt.log().write("UI: text " + objectName + ": the object has no input field");
        return;
    }
    const auto at = aimAt(rt, "text", objectName);
    if (!at) return;
    // Released in the same frame, the press still goes down now and up on the next frame.
    rt.input().pointerPress(*at);
    rt.input().pointerRelease(*at);
    rt.input().typeText(text);
}

} // namespace fw

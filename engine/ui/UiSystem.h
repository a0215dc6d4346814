#pragma once
// The UI's part of the frame: routes the pointer and the keyboard to UI elements, and draws them.
//
// After input is read each frame, every element is laid out (so that transforms mirror the
// layout for this frame's ticks), then:
//   1. a release goes to the object that received the press, wherever the pointer now is;
//   2. a press goes to the topmost element under the pointer that catches touches (images and
//      input fields by default, texts when raycastTarget is on; not below a CanvasGroup that
//      lets touches through). Its object's pointer handlers hear it, or, when it has none, those
//      of its nearest ancestor that has some. That object becomes the selected one, and an input
//      field there takes the keyboard focus (a press anywhere else takes it away);
//   3. typed text and Backspace go to the focused input field;
//   4. Enter submits to the selected object's handlers (with the field's text if it is one).
// Topmost means a higher sort order of the nearest canvas, then later in hierarchy order;
// elements are drawn in the reverse of that order. Only running components take part.
//
// Which objects and components make up the UI is kept between frames and found again only when
// the scene's shape changes (Runtime::structureStamp: a component starts or stops, an object
// moves to another parent); every frame each element's rectangle is laid out again if its fields,
// its transform or its parent's rectangle changed since the frame before.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Handles.h"
#include "engine/scene/System.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiRect.h"

namespace fw {

class Canvas;
class CanvasGroup;

class Component;
class UiGraphic;
class UiInputField;
class Draw2DPainter;
class UiPainter;

/// A drawn element as the UI sees it this frame.
struct UiElement {
    GameObject* object = nullptr;
    UiGraphic* graphic = nullptr;
    UiLayout layout;
    ScreenRect rect;
    int sortOrder = 0;    // of the nearest canvas
    float groupAlpha = 1; // the canvas groups above, multiplied
    bool catchesTouches = false;
    GameObject* handler = nullptr; // whose handlers hear a press on it (UiSystem::handlerTarget)
};

class UiSystem : public System {
  public:
    /// spriteDir: the folder with NAME.png sprites.
    explicit UiSystem(std::filesystem::path spriteDir = {});
    ~UiSystem() override;

    void afterInput(Runtime& rt) override;
    void sceneSwitched(Runtime& rt) override;

    /// Every running element below a running canvas, back to front.
    std::vector<UiElement> elements(Runtime& rt);
    /// The same, held by the system until the next layout (lays out the elements now).
    const std::vector<UiElement>& layout(Runtime& rt);
    /// The layout an object of the UI tree got from the last layout; nullptr when it had none.
    const UiLayout* laidOut(const GameObject& object) const;

    /// An object of the UI tree as the layout walks it (kept between frames).
    struct Node {
        GameObject* object = nullptr;
        int parent = -1; // index in the tree; -1 for a top canvas
        Canvas* canvas = nullptr;
        UiRect* rect = nullptr;
        std::vector<CanvasGroup*> groups; // running ones
        std::vector<UiGraphic*> graphics; // running ones
        GameObject* handler = nullptr;    // handlerTarget(object), for the elements of its graphics
    };
    /// Canvases tell the system when they start and stop running, so that a frame visits the
    /// UI's objects only, not the whole scene.
    void canvasStarted(Canvas& c);
    void canvasStopped(Canvas& c);
    /// The topmost element under the pixel that catches touches; nullptr when none.
    GameObject* raycast(Runtime& rt, Vec2 pixel);
    /// The object whose handlers hear of a press on hit: hit or its nearest ancestor with a handler.
    static GameObject* handlerTarget(GameObject* hit);

    GameObject* pressed() const { return pressed_.get(); } // holds the current press
    GameObject* selected() const { return selected_.get(); }
    /// Makes o the selected object without a press (keyboard and gamepad navigation).
    void select(GameObject* o) { selected_ = o; }
    UiInputField* focusedField() const;
    /// Gives the keyboard focus to field (nullptr: to nobody).
    void focus(UiInputField* field);

    /// Draws every element, back to front.
    void draw(Runtime& rt, UiPainter& painter);
    /// Hands the UI pass to the runtime's renderer, once there is one (also tried every frame).
    void connectRenderer(Runtime& rt);

    TextRenderer& text(); // opened on first use
    SpriteLibrary& sprites() { return sprites_; }

    /// Scripted presses: where the press of a named element went, so that its release lands there.
    void rememberScriptedPress(const std::string& name, Vec2 pixel) { scriptedPresses_[name] = pixel; }
    bool takeScriptedPress(const std::string& name, Vec2& pixel);

  private:
    void release(Runtime& rt, Vec2 pixel);
    void press(Runtime& rt, Vec2 pixel);
    void submit(Runtime& rt);
    void rebuildTree(Runtime& rt);

    struct Slot {
        UiLayout layout;
        int sort = 0;
        float alpha = 1;
        bool blocks = true;
        // What the layout was made from. The same again gives the same layout, and the mirror
        // to the transform is already done: most of the UI stands still from frame to frame.
        struct Inputs {
            std::uint64_t parent = 0; // the parent slot's version
            RectPlacement rect;       // its UiRect's fields, if it has one
            std::uint64_t stamp = 0;  // the transform's, after the mirror
            bool canvasOn = false;    // its own canvas is enabled
        };
        Inputs madeFrom;
        // A top canvas's layout is made from the screen, its fields and where its transform stands.
        struct CanvasInputs {
            int width = 0, height = 0;
            Vec2 reference{0, 0};
            float match = 0;
            bool expand = false;
            std::uint64_t stamp = 0; // the transform's and its parents', after the placement
            bool operator==(const CanvasInputs&) const = default;
        };
        CanvasInputs canvasFrom;
        ScreenRect rect;           // of the layout
        std::uint64_t version = 0; // grows whenever the layout changes
        bool made = false;
    };
    /// Takes a layout just made into slot (its version grows only when it differs).
    void remake(Slot& slot, const UiLayout& layout);

    SpriteLibrary sprites_;
    std::unique_ptr<TextRenderer> text_;
    ObjectRef pressed_;
    std::vector<std::weak_ptr<Component>> pressedHandlers_; // heard the press, so hear its release
    ObjectRef selected_;
    std::weak_ptr<Component> focused_;
    std::map<std::string, Vec2> scriptedPresses_;
    std::unique_ptr<Draw2DPainter> painter_;
    bool reportedFont_ = false;
    std::vector<Canvas*> canvases_;
    bool scanned_ = false; // canvases that ran before the system existed have been found
    std::vector<Node> tree_;
    std::unordered_map<std::type_index, std::uint8_t> parts_; // what each component class is to the UI
    std::uint64_t treeStamp_ = ~0ull;
    std::vector<Slot> layouts_;
    std::uint64_t versions_ = 0;
    std::vector<UiElement> inTree_; // this layout's elements in hierarchy order
    // The canvases seldom change their sort orders: the order found for one sequence of sort
    // orders serves until the sequence changes.
    std::vector<int> sortKeys_;
    std::vector<std::uint32_t> sorted_;
    std::vector<UiElement> laid_;
};

} // namespace fw

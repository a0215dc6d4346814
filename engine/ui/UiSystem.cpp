#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <typeindex>
#include <unordered_map>

#include "engine/render/Draw2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/detail/Draw2DPainter.h"

namespace fw {
namespace {

bool isRunningHandler(const Component& c) {
    return c.isRunning() && dynamic_cast<const PointerHandler*>(&c);
}

bool hasHandlers(const GameObject& o) {
    return std::any_of(o.components().begin(), o.components().end(),
                       [](const auto& c) { return isRunningHandler(*c); });
}

/// What a component is to the UI (the first of a rectangle, a canvas, a group and a graphic, and
/// whether it handles pointers).
enum UiPart : std::uint8_t { kRect = 1, kCanvas = 2, kGroup = 4, kGraphic = 8, kHandler = 16 };

/// A cast's answer depends on the component's class alone, so each class is cast once.
std::uint8_t partsOf(const Component& c, std::unordered_map<std::type_index, std::uint8_t>& known) {
    const auto [it, fresh] = known.try_emplace(std::type_index(typeid(c)), 0);
    if (fresh) {
        std::uint8_t parts = 0;
        if (dynamic_cast<const UiRect*>(&c))
            parts = kRect;
        else if (dynamic_cast<const Canvas*>(&c))
            parts = kCanvas;
        else if (dynamic_cast<const CanvasGroup*>(&c))
            parts = kGroup;
        else if (dynamic_cast<const UiGraphic*>(&c))
            parts = kGraphic;
        if (dynamic_cast<const PointerHandler*>(&c)) parts |= kHandler;
        it->second = parts;
    }
    return it->second;
}

/// Records the UI objects below a running canvas in hierarchy order, with the parts the layout
/// reads, so that a frame lays them out without searching their components. handlers: the
/// nearest object above with pointer handlers (nullptr: none).
void collectTree(GameObject& o, int parent, GameObject* handlers, std::vector<UiSystem::Node>& out,
                 std::unordered_map<std::type_index, std::uint8_t>& known) {
    if (!o.activeInHierarchy()) return;
    UiSystem::Node n;
    n.object = &o;
    n.parent = parent;
    bool handles = false;
    for (const auto& c : o.components()) {
        Component* raw = c.get();
        const std::uint8_t parts = partsOf(*raw, known);
        if (parts & kRect) {
            if (!n.rect) n.rect = static_cast<UiRect*>(raw);
        } else if (parts & kCanvas) {
            if (!n.canvas) n.canvas = static_cast<Canvas*>(raw);
        } else if (parts & kGroup) {
            if (raw->isRunning()) n.groups.push_back(static_cast<CanvasGroup*>(raw));
        } else if (parts & kGraphic) {
            if (raw->isRunning()) n.graphics.push_back(static_cast<UiGraphic*>(raw));
        }
        handles = handles || ((parts & kHandler) && raw->isRunning());
    }
    if (handles) handlers = &o;
    n.handler = handlers ? handlers : &o; // as handlerTarget finds it
    const int self = static_cast<int>(out.size());
    out.push_back(std::move(n));
    for (Transform* child : o.transform().children())
        collectTree(child->gameObject(), self, handlers, out, known);
}

std::vector<std::weak_ptr<Component>> handlersOf(GameObject* o) {
    std::vector<std::weak_ptr<Component>> out;
    if (!o) return out;
    for (const auto& c : o->components())
        if (isRunningHandler(*c)) out.push_back(c);
    return out;
}

// Handlers may deactivate or destroy anything, so each is checked right before its call.
template <class Fn> void notify(GameObject* target, Fn&& fn) {
    for (const auto& weak : handlersOf(target))
        if (auto c = weak.lock(); c && c->isRunning()) fn(*dynamic_cast<PointerHandler*>(c.get()));
}

} // namespace

UiSystem::UiSystem(std::filesystem::path spriteDir) : sprites_(std::move(spriteDir)) {}
UiSystem::~UiSystem() = default;

TextRenderer& UiSystem::text() {
    if (!text_) text_ = std::make_unique<TextRenderer>();
    return *text_;
}

void UiSystem::canvasStarted(Canvas& c) {
    // The first scan in layout can report a canvas that has already announced itself, so
    // duplicates are dropped here.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
    treeStamp_ = ~0ull;
}

void UiSystem::canvasStopped(Canvas& c) {
    std::erase(canvases_, &c);
    treeStamp_ = ~0ull;
}

namespace {

/// Where an object stands in hierarchy order: persistent roots first, then the scene's roots,
/// then the sibling index at every level down.
std::vector<std::size_t> hierarchyKey(Runtime& rt, GameObject& o) {
    std::vector<std::size_t> key;
    Transform* t = &o.transform();
    for (; t->parent(); t = t->parent())
        key.push_back(t->siblingIndex());
    GameObject& root = t->gameObject();
    const auto& persistent = rt.persistentRoots();
    const auto& scene = rt.roots();
    std::size_t index = 0;
    if (auto it = std::find(persistent.begin(), persistent.end(), &root); it != persistent.end())
        index = static_cast<std::size_t>(it - persistent.begin());
    else
        index = persistent.size() +
                static_cast<std::size_t>(std::find(scene.begin(), scene.end(), &root) - scene.begin());
    key.push_back(index);
    std::reverse(key.begin(), key.end());
    return key;
}

} // namespace

void UiSystem::rebuildTree(Runtime& rt) {
    tree_.clear();
    treeStamp_ = rt.structureStamp();
    // Only canvases with no running canvas above them start a walk; nested ones are reached
    // through their parents, as they would be in a walk of the whole scene.
    std::vector<std::pair<std::vector<std::size_t>, GameObject*>> tops;
    for (Canvas* c : canvases_) {
        bool nested = false;
        for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            if (auto* above = p->getComponent<Canvas>(); above && above->isRunning()) nested = true;
        if (!nested) tops.emplace_back(hierarchyKey(rt, c->gameObject()), &c->gameObject());
    }
    std::sort(tops.begin(), tops.end());
    // Which handlers hear a press changes only as components start and stop, which is a change of
    // the scene's shape too.
    for (auto& [key, object] : tops) {
        GameObject* handlers = nullptr;
        for (GameObject* p = object->parent(); p && !handlers; p = p->parent())
            if (hasHandlers(*p)) handlers = p;
        collectTree(*object, -1, handlers, tree_, parts_);
    }
}

namespace {

/// Whether a rectangle's fields hold the bits it was laid out from. The same bits give the same
/// layout; a -0 for a 0 only costs a layout made again.
bool sameBits(const RectPlacement& was, const UiRect& r) {
    static_assert(sizeof(RectPlacement) == 10 * sizeof(float) && sizeof(Vec2) == 2 * sizeof(float));
    const Vec2 now[] = {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta};
    return std::memcmp(&was, now, sizeof was) == 0;
}

} // namespace

void UiSystem::remake(Slot& slot, const UiLayout& layout) {
    if (!slot.made || !(slot.layout == layout)) slot.version = ++versions_;
    slot.layout = layout;
    slot.rect = layout.screenRect();
}

const std::vector<UiElement>& UiSystem::layout(Runtime& rt) {
    if (!scanned_) {
        scanned_ = true;
        rt.forEachObject([&](GameObject& o) {
            for (const auto& c : o.components())
                if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isRunning())
                    canvasStarted(*canvas);
        });
    }
    // The tree is rebuilt only when the scene's shape changed; the layout is checked every frame
    // against the fields as they are now, so direct field writes show at once.
    // The list of elements is made again only when something in it changed since the last
    // layout: the notices ask for the layout again later in the frame, mostly with nothing
    // changed in between.
    const bool rebuilt = treeStamp_ != rt.structureStamp();
    if (rebuilt) {
        rebuildTree(rt);
        layouts_.clear();
        inTree_.clear();
    }
    bool changed = rebuilt;
    layouts_.resize(tree_.size());
    std::size_t next = 0; // in inTree_
    const Screen& screen = rt.screen();
    // What a node hands down is worked out in locals and stored once: a store to a bool may
    // alias anything, and the loop would read the trees' pointers again after each.
    const std::size_t count = tree_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Node& n = tree_[i];
        Slot& slot = layouts_[i];
        const std::uint64_t wasVersion = slot.version; // as the last layout left it
        int sort = 0;
        float alpha = 1;
        bool blocks = true;
        if (n.parent < 0) {
            Canvas& c = *n.canvas;
            Slot::CanvasInputs in{screen.width,         screen.height, c.referenceResolution,
                                  c.matchWidthOrHeight, c.expand,      c.transform().worldChangeStamp()};
            if (!slot.made || !(slot.canvasFrom == in)) {
                remake(slot, UiRect::canvasLayout(c));
                in.stamp = c.transform().worldChangeStamp();
                slot.canvasFrom = in;
                slot.made = true;
            }
            sort = c.sortOrder;
        } else {
            const Slot& up = layouts_[static_cast<std::size_t>(n.parent)];
            const Slot::Inputs& was = slot.madeFrom;
            const bool canvasEnabled = n.canvas && n.canvas->enabled();
            const std::uint64_t stamp = n.object->transform().changeStamp();
            const bool same = slot.made && was.parent == up.version && was.stamp == stamp &&
                              was.canvasOn == canvasEnabled && (!n.rect || sameBits(was.rect, *n.rect));
            if (!same) {
                remake(slot, UiRect::childLayout(up.layout, *n.object, n.rect, n.canvas));
                slot.madeFrom = {up.version, n.rect ? n.rect->placement() : RectPlacement{},
                                 n.object->transform().changeStamp(), canvasEnabled};
                slot.made = true;
            }
            sort = n.canvas && n.canvas->isRunning() ? n.canvas->sortOrder : up.sort;
            alpha = up.alpha;
            blocks = up.blocks;
        }
        for (const CanvasGroup* g : n.groups) {
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
        }
        const bool moved = rebuilt || wasVersion != slot.version || sort != slot.sort ||
                           alpha != slot.alpha || blocks != slot.blocks;
        slot.sort = sort;
        slot.alpha = alpha;
        slot.blocks = blocks;
        for (UiGraphic* g : n.graphics) {
            const bool catches = blocks && g->raycastTarget;
            if (next == inTree_.size()) {
                inTree_.push_back({n.object, g, slot.layout, slot.rect, sort, alpha, catches, n.handler});
                changed = true;
            } else if (UiElement& e = inTree_[next]; moved || e.catchesTouches != catches) {
                e = {n.object, g, slot.layout, slot.rect, sort, alpha, catches, n.handler};
                changed = true;
            }
            ++next;
        }
    }
    if (next != inTree_.size()) {
        inTree_.resize(next);
        changed = true;
    }
    if (!changed) return laid_;
    // Back to front: by sort order, hierarchy order among equals (a stable sort's order).
    const bool sameKeys = std::equal(inTree_.begin(), inTree_.end(), sortKeys_.begin(), sortKeys_.end(),
                                     [](const UiElement& e, int key) { return e.sortOrder == key; });
    if (!sameKeys) {
        sortKeys_.clear();
        for (const UiElement& e : inTree_)
            sortKeys_.push_back(e.sortOrder);
        sorted_.resize(inTree_.size());
        std::iota(sorted_.begin(), sorted_.end(), 0u);
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return sortKeys_[a] < sortKeys_[b]; });
    }
    laid_.clear();
    for (std::uint32_t i : sorted_)
        laid_.push_back(inTree_[i]);
    return laid_;
}

const UiLayout* UiSystem::laidOut(const GameObject& object) const {
    for (std::size_t i = 0; i < tree_.size() && i < layouts_.size(); ++i)
        if (tree_[i].object == &object) return &layouts_[i].layout;
    return nullptr;
}

std::vector<UiElement> UiSystem::elements(Runtime& rt) {
    return layout(rt);
}

GameObject* UiSystem::raycast(Runtime& rt, Vec2 pixel) {
    const auto& els = layout(rt);
    for (auto it = els.rbegin(); it != els.rend(); ++it)
        if (it->catchesTouches && it->rect.contains(pixel)) return it->object;
    return nullptr;
}

GameObject* UiSystem::handlerTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (hasHandlers(*o)) return o;
    return hit;
}

UiInputField* UiSystem::focusedField() const {
    return dynamic_cast<UiInputField*>(focused_.lock().get());
}

void UiSystem::focus(UiInputField* field) {
    UiInputField* current = focusedField();
    if (current == field) return;
    // The old field loses its flag before the new one gets it, so this method never leaves both
    // flagged.
    if (current) current->setFocusedFlag(false, current->time().unscaledTime());
    focused_.reset();
    if (field) {
        focused_ = field->shared_from_this();
        field->setFocusedFlag(true, field->time().unscaledTime());
    }
}

bool UiSystem::takeScriptedPress(const std::string& name, Vec2& pixel) {
    auto it = scriptedPresses_.find(name);
    if (it == scriptedPresses_.end()) return false;
    pixel = it->second;
    // The entry is used up, so a second release for the same name finds nothing.
    scriptedPresses_.erase(it);
    return true;
}

void UiSystem::afterInput(Runtime& rt) {
    if (!painter_) connectRenderer(rt);
    // Laying everything out keeps the transforms of the elements in step with the screen.
    layout(rt);
    Input& in = rt.input();
    // When both come in one frame, the release must go first: press overwrites pressed_ and
    // pressedHandlers_, and the earlier press would lose its release.
    if (in.pointerUp()) release(rt, in.pointerPosition());
    if (in.pointerDown()) press(rt, in.pointerPosition());
    // Looked up after the press, so text typed in the same frame reaches a field which that press
    // focused. Typing also comes before submit, so the submitted text includes it.
    if (UiInputField* field = focusedField(); field && field->isRunning()) {
        if (!in.typedText().empty()) field->insertText(in.typedText());
        if (in.keyDown(Key::Backspace)) field->backspace();
    }
    if (in.submitPressed()) submit(rt);
}

void UiSystem::press(Runtime& rt, Vec2 pixel) {
    GameObject* hit = raycast(rt, pixel);
    GameObject* target = handlerTarget(hit);
    pressed_ = target;
    selected_ = target;
    if (UiInputField* field = focusedField(); field && (!target || &field->gameObject() != target))
        focus(nullptr);
    if (!target) return;
    PointerEvent e{pixel, hit, target, std::max(1, rt.input().tapCount())};
    pressedHandlers_ = handlersOf(target);
    notify(target, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void UiSystem::release(Runtime& rt, Vec2 pixel) {
    GameObject* target = pressed_.get();
    pressed_.reset();
    const auto handlers = std::move(pressedHandlers_);
    // The press is forgotten before the handlers are called, so they find pressed() empty.
    pressedHandlers_.clear();
    if (!target) return;
    // The hit is found afresh at the release point and may differ from target, which lets a
    // handler tell a release outside its element.
    PointerEvent e{pixel, raycast(rt, pixel), target, std::max(1, rt.input().tapCount())};
    // Whoever heard the press hears its release, even when the press hid the element.
    for (const auto& weak : handlers)
        if (auto c = weak.lock()) dynamic_cast<PointerHandler*>(c.get())->onPointerUp(e);
}

void UiSystem::submit(Runtime& rt) {
    GameObject* target = selected_.get();
    if (!target || !target->activeInHierarchy()) return;
    std::string text;
    if (auto* field = target->getComponent<UiInputField>(); field && field->isRunning()) {
        // Copied before the focus goes and the handlers run, so they receive the text as it stood
        // at Enter.
        text = field->text;
        if (field->isFocused()) focus(nullptr);
    }
    notify(target, [&](PointerHandler& h) { h.onSubmit(text); });
}

void UiSystem::sceneSwitched(Runtime&) {
    pressed_.reset();
    pressedHandlers_.clear();
    selected_.reset();
    focus(nullptr);
}

void UiSystem::connectRenderer(Runtime& rt) {
    Renderer* renderer = rt.system<Renderer>();
    if (!renderer || painter_) return;
    painter_ = std::make_unique<Draw2DPainter>();
    renderer->setUiPass([this, &rt](Draw2D& draw) {
        const Screen& s = rt.screen();
        painter_->begin(draw,
                        Vec2(static_cast<float>(draw.width()) / static_cast<float>(std::max(1, s.width)),
                             static_cast<float>(draw.height()) / static_cast<float>(std::max(1, s.height))));
        this->draw(rt, *painter_);
        painter_->end();
    });
}

void UiSystem::draw(Runtime& rt, UiPainter& painter) {
    TextRenderer& renderer = text();
    if (!reportedFont_) {
        reportedFont_ = true;
        if (!renderer.problem().empty()) rt.log().write("UI: " + renderer.problem());
    }
    UiDrawContext context{painter, renderer, sprites_, rt.time().unscaledTime()};
    for (const UiElement& e : elements(rt))
        e.graphic->draw(context, e.layout, e.groupAlpha);
    renderer.endFrame();
}

} // namespace fw

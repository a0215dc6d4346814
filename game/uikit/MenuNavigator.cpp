/*
 * Turns key presses into a UI selection and marks the selected control. frameTick reads the keys;
 * move and tab each build a fresh list of reachable controls, pick a target from it and hand it to
 * choose, which sets the UI's selection, then the keyboard focus, then the light. The UI system
 * owns the selection, while lit_ remembers which control was altered, so the two can differ, for
 * instance after a tap. light is the one place that changes a control's looks, and it has to undo
 * the old control before it saves the state of the new one.
 */
#include "game/uikit/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameState.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/ToviButton.h"

namespace {
bool isControl(fw::GameObject& o) {
    return o.getComponent<ToviButton>() || o.getComponent<fw::UiButton>() ||
           o.getComponent<fw::UiInputField>();
}
} // namespace

std::vector<MenuNavigator::Target> MenuNavigator::reachableButtons() {
    std::vector<Target> out;
    fw::Runtime& rt = runtime();
    auto* ui = rt.system<fw::UiSystem>();
    if (!ui) return out;
    const auto w = static_cast<float>(rt.screen().width), h = static_cast<float>(rt.screen().height);
    for (const fw::UiElement& e : ui->elements(rt)) {
        if (!e.catchesTouches || e.groupAlpha <= 0.01f || !isControl(*e.object)) continue;
        if (std::ranges::find(skip, e.object->name()) != skip.end()) continue;
        // A control drawn from several elements is listed once, at the centre of the first one
        // that passes the tests.
        if (std::ranges::any_of(out, [&](const Target& t) { return t.object == e.object; })) continue;
        const fw::Vec2 c = e.rect.center();
        // A control whose centre is off the screen is left out even when its edge still shows.
        if (c.x < 0 || c.y < 0 || c.x > w || c.y > h) continue;
        // Reachable means a tap on its centre would land on it, not on a pop-up above it.
        if (fw::UiSystem::handlerTarget(ui->raycast(rt, c)) != e.object) continue;
        out.push_back({e.object, c});
    }
    return out;
}

// Splits the offset to each target into the part along dir and the part across it. From (100, 100)
// going right, a target at (200, 100) costs 100, while one at (140, 150) costs 40 + 2 * 50 = 140,
// so the farther one straight ahead is taken.
std::optional<std::size_t> MenuNavigator::pick(const std::vector<Target>& targets, fw::Vec2 from,
                                               fw::Vec2 dir) {
    std::optional<std::size_t> best;
    float bestCost = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const fw::Vec2 d = targets[i].centre - from;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.0f) continue; // not that way (or the button itself)
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over nearer buttons far off to the side.
        const float cost = along + 2.0f * across;
        // On equal cost the target earlier in the list stays.
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

// Needs at least one target, since front and back are taken unchecked; tab tests for that first. A
// given from must be an index into targets.
std::size_t MenuNavigator::tabOrder(const std::vector<Target>& targets, std::optional<std::size_t> from,
                                    bool back) {
    // Controls whose centres lie within a row's height of each other read as one row.
    constexpr float kRow = 24.0f;
    // Screen y grows upwards, so the sign is turned to put the top row first. Rows are fixed
    // bands, which keeps the sort's ordering consistent: y = 600 and y = 590 both round to 25 and
    // share row -25, while y = 580 gives -24 and comes after them.
    auto row = [&](std::size_t i) { return -std::lround(targets[i].centre.y / kRow); };
    std::vector<std::size_t> order(targets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (row(a) != row(b)) return row(a) < row(b);
        return targets[a].centre.x < targets[b].centre.x;
    });
    const std::size_t n = order.size();
    if (!from) return back ? order.back() : order.front();
    const auto at = static_cast<std::size_t>(std::ranges::find(order, *from) - order.begin());
    // Stepping back adds n - 1 because the index is unsigned: with four targets, back from 0 gives
    // 3 % 4 = 3, and forward from 3 gives 4 % 4 = 0.
    return order[(at + (back ? n - 1 : 1)) % n];
}

// A selected control that is not reachable now counts as no selection, so move and tab start
// afresh from there.
std::optional<std::size_t> MenuNavigator::indexOfSelected(const std::vector<Target>& targets) const {
    auto* ui = runtime().system<fw::UiSystem>();
    fw::GameObject* selected = ui ? ui->selected() : nullptr;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].object == selected) return i;
    return std::nullopt;
}

void MenuNavigator::move(fw::Vec2 dir) {
    const std::vector<Target> targets = reachableButtons();
    if (targets.empty()) return;
    const std::optional<std::size_t> from = indexOfSelected(targets);
    const fw::Vec2 centre(static_cast<float>(runtime().screen().width) / 2,
                          static_cast<float>(runtime().screen().height) / 2);
    const std::optional<std::size_t> next =
        from ? pick(targets, targets[*from].centre, dir) : nearestToCentre(targets, centre);
    // When nothing lies that way the selection stays where it is.
    if (next) choose(targets[*next].object);
}

void MenuNavigator::tab(bool back) {
    const std::vector<Target> targets = reachableButtons();
    if (!targets.empty()) choose(targets[tabOrder(targets, indexOfSelected(targets), back)].object);
}

// Without a navigator in the scene just the UI's selection is set: no light, and no focus for an
// input field.
void MenuNavigator::select(fw::Runtime& rt, fw::GameObject* o) {
    if (auto* nav = rt.findObjectOfType<MenuNavigator>())
        nav->choose(o);
    else if (auto* ui = rt.system<fw::UiSystem>())
        ui->select(o);
}

void MenuNavigator::choose(fw::GameObject* o) {
    auto* ui = runtime().system<fw::UiSystem>();
    if (!ui) return;
    ui->select(o);
    // A field takes the keys it is given; leaving it gives them back to the navigation.
    auto* field = o ? o->getComponent<fw::UiInputField>() : nullptr;
    // Passing a null field takes the focus away from the field that had it. When neither the old
    // nor the new control is a field, the focus is left untouched.
    if (field || ui->focusedField()) ui->focus(field);
    light(o);
}

std::optional<std::size_t> MenuNavigator::nearestToCentre(const std::vector<Target>& targets,
                                                          fw::Vec2 centre) {
    std::optional<std::size_t> next;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const fw::Vec2 d = targets[i].centre - centre;
        // Squared distances rank the same as true ones, so no root is taken.
        if (const float dist = d.x * d.x + d.y * d.y; dist < best) {
            best = dist;
            next = i;
        }
    }
    return next;
}

void MenuNavigator::keepSelectionInSight() {
    auto* ui = runtime().system<fw::UiSystem>();
    fw::GameObject* lit = lit_.get();
    // Acts just while the UI's selection and the lit control agree; a selection made elsewhere is
    // not cleared here. It also spares the raycasts of reachableButtons when nothing is lit.
    if (!ui || !lit || ui->selected() != lit) return;
    const std::vector<Target> targets = reachableButtons();
    for (const Target& t : targets)
        if (t.object == lit) return;
    // Its menu slid away (or a pop-up covers it): nothing is selected until an arrow picks a
    // button on screen again.
    ui->select(nullptr);
    light(nullptr);
}

// One mark serves all controls: it is made on first use, moved under each newly lit control and
// switched off when o is null. If mark_ no longer yields an object, a new one is made.
void MenuNavigator::frame(fw::GameObject* o) {
    fw::GameObject* mark = mark_.get();
    if (!o) {
        if (mark) mark->setActive(false);
        return;
    }
    if (mark) {
        mark->transform().setParent(&o->transform(), false);
        mark->setActive(true);
        return;
    }
    // A little outside the control, catching no touches of its own.
    mark = &runtime().createObject("FocusMark", &o->transform());
    auto* rect = mark->addComponent<fw::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    // With the anchors stretched over the control this adds to its size: a control of 100 by 40
    // gets a mark of 116 by 56.
    rect->sizeDelta = {16, 16};
    auto* img = mark->addComponent<fw::UiImage>();
    img->sprite.name = "Frame";
    img->color = markColour;
    img->raycastTarget = false;
    mark_ = mark;
}

void MenuNavigator::light(fw::GameObject* o) {
    // Lighting the same control twice would save the enlarged scale as its normal one, and 1.06
    // would grow to 1.1236.
    if (lit_.get() == o) return;
    frame(o);
    if (fw::GameObject* old = lit_.get()) {
        // litColour_ and litScale_ hold the looks of a single control, so they are given back
        // before the new control's values overwrite them.
        if (auto* img = old->getComponent<fw::UiImage>()) img->color = litColour_;
        old->transform().setLocalScale(litScale_);
    }
    lit_ = o;
    if (!o) return;
    litScale_ = o->transform().localScale();
    o->transform().setLocalScale(litScale_ * highlightScale);
    if (auto* img = o->getComponent<fw::UiImage>()) {
        litColour_ = img->color;
        const float k = highlightLift;
        // Each channel goes the same share of its way to 1: at a lift of 0.25, 0.2 becomes 0.2 +
        // 0.8 * 0.25 = 0.4 and 1 stays 1. Alpha is kept.
        img->color = {litColour_.r + (1 - litColour_.r) * k, litColour_.g + (1 - litColour_.g) * k,
                      litColour_.b + (1 - litColour_.b) * k, litColour_.a};
    }
}

void MenuNavigator::frameTick() {
    const fw::Input& in = input();
    auto* ui = runtime().system<fw::UiSystem>();
    // A tap moves the selection too; the light follows it.
    if (ui && ui->selected() != lit_.get() && in.pointerDown()) light(nullptr);
    // While a key is being changed in the settings, the key pressed is the answer.
    if (!GameState::of(runtime()).capturingKey) {
        // These tests are separate, so two arrows pressed in one frame make two moves, the second
        // from where the first ended.
        if (in.keyDown(fw::Key::Up)) move({0, 1});
        if (in.keyDown(fw::Key::Down)) move({0, -1});
        if (in.keyDown(fw::Key::Left)) move({-1, 0});
        if (in.keyDown(fw::Key::Right)) move({1, 0});
        if (in.keyDown(fw::Key::Tab)) tab(in.key(fw::Key::LeftShift) || in.key(fw::Key::RightShift));
    }
    if (in.submitPressed() && ui) {
        fw::GameObject* target = ui->selected();
        // The UI has already run the submit path (the button's own action) this frame.
        if (target && target->activeInHierarchy() && target->getComponent<ToviButton>() &&
            ToviButtonEvents::buttonDown.hasHandlers())
            ToviButtonEvents::buttonDown.raise(target->name());
    }
    // A control switched off loses its light here; lit_ is then empty and keepSelectionInSight
    // returns at once.
    if (fw::GameObject* o = lit_.get(); o && !o->activeInHierarchy()) light(nullptr);
    keepSelectionInSight();
}

void MenuNavigator::onDeactivate() {
    // Gives the control its own scale and colour back, so it is not left enlarged while no
    // navigator runs to undo it.
    light(nullptr);
}

void MenuNavigator::describe(fw::FieldVisitor& f) {
    f.field("highlightScale", highlightScale);
    f.field("highlightLift", highlightLift);
    f.field("markColour", markColour);
    f.field("skip", skip);
}

/*
 * A single-line text field that edits its string at the end and draws the text, selection mark and
 * caret. Focus requests go through the UiSystem when there is one, and otherwise straight to
 * setFocusedFlag(), which also switches SDL's text input. Typed text enters through insertText(),
 * which filters it by accepts() and the character limit. The selection is a single flag covering
 * the whole text: the next insertion replaces everything and backspace clears it.
 */
#include "engine/ui/UiInputField.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/app/Utf8Text.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiSystem.h"

namespace fw {

UiInputField::UiInputField() {
    raycastTarget = true;
    alignment = TextAlignment::MiddleLeft;
}

void UiInputField::focus() {
    if (auto* ui = runtime().system<UiSystem>())
        ui->focus(this);
    else
        setFocusedFlag(true, time().unscaledTime());
}

void UiInputField::unfocus() {
    if (!focused_) return;
    // The system's focus is cleared only if it belongs to this field, so that unfocusing here does
    // not take it from another one.
    if (auto* ui = runtime().system<UiSystem>(); ui && ui->focusedField() == this)
        ui->focus(nullptr);
    else
        setFocusedFlag(false, time().unscaledTime());
}

void UiInputField::setFocusedFlag(bool focused, double now) {
    // Repeated calls with the same state stop here, which keeps the blink phase and selection and
    // avoids switching text input again.
    if (focused == focused_) return;
    focused_ = focused;
    // The caret's blink is measured from this moment, so it starts in its visible half.
    focusTime_ = now;
    selected_ = focused && selectAllOnFocus && !text.empty();
    // On a phone this raises the on-screen keyboard; on the desktop it turns on text events.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (focused)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

bool UiInputField::accepts(char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false; // control characters, newlines among them
    switch (contentType) {
    case ContentType::Standard:
        return true;
    case ContentType::IntegerNumber:
        // A minus is accepted only as the first character. insertText() adds characters one at a
        // time, so "-5-3" ends up as "-53".
        return (c >= U'0' && c <= U'9') || (c == U'-' && text.empty());
    case ContentType::Alphanumeric:
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    return false;
}

void UiInputField::insertText(std::string_view utf8) {
    // Inserting an empty string drops the selection but keeps the text.
    if (selected_ && !utf8.empty()) text.clear();
    selected_ = false;
    std::size_t count = codePointCount(text);
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = nextCodePoint(utf8, at);
        // The limit counts code points, not bytes, and 0 or less means no limit.
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        // The decoder's replacement character is skipped unless the input really contains U+FFFD,
        // whose encoding is these three bytes.
        if (c == 0xFFFD && utf8.substr(start, at - start) != "\xEF\xBF\xBD") continue; // broken bytes
        if (!accepts(c)) continue;
        text += utf8.substr(start, at - start);
        ++count;
    }
}

void UiInputField::backspace() {
    if (selected_)
        text.clear();
    else
        popCodePoint(text);
    selected_ = false;
}

void UiInputField::addSubmitListener(std::function<void(std::string_view)> fn) {
    submitListeners_.push_back(std::move(fn));
}

// The first press focuses the field, which may select everything; a press while focused removes
// the selection, so typing then appends.
void UiInputField::onPointerDown(const PointerEvent&) {
    if (focused_)
        selected_ = false;
    else
        focus();
}

void UiInputField::onSubmit(std::string_view submitted) {
    // Copied: a listener may add listeners.
    const auto listeners = submitListeners_;
    for (const auto& fn : listeners)
        fn(submitted);
}

void UiInputField::onDeactivate() {
    UiText::onDeactivate();
    unfocus();
}

void UiInputField::draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) {
    const ScreenRect outer = layout.screenRect();
    const Vec2 inset = padding * glm::abs(layout.scale);
    const ScreenRect inner{outer.x + inset.x, outer.y + inset.y, outer.width - 2 * inset.x,
                           outer.height - 2 * inset.y};
    if (inner.width <= 0 || inner.height <= 0) return;

    // Text is rendered at its final screen size rather than scaled afterwards, and at no less than
    // one pixel.
    const int px =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * std::abs(layout.scale.y))));
    const bool showPlaceholder = text.empty();
    const std::string& shown = showPlaceholder ? placeholder : text;
    Color tint = showPlaceholder ? placeholderColor : color;
    tint.a *= displayAlpha() * groupAlpha;

    const int lineHeight = context.text.lineHeight(px);
    // Placing a block of zero width gives the caret's position for an empty field under the
    // current alignment; it stays there while the placeholder is shown.
    float caretX = placeBlock(inner, {0, static_cast<float>(lineHeight)}).x;
    const float lineY = placeBlock(inner, {0, static_cast<float>(lineHeight)}).y;
    if (!shown.empty() && tint.a > 0) {
        // Wrap width 0 turns wrapping off, so a long text stays on one line and is cut by texture
        // coordinates below.
        const auto& block = context.text.block(shown, px, 0, 0);
        if (block.picture) {
            const Vec2 size(static_cast<float>(block.width), static_cast<float>(block.height));
            Vec2 lo = placeBlock(inner, size);
            // The share of the picture hidden on the left. For a block 300 wide in an inner width
            // of 200 it becomes 1/3, and right lands 200 past inner.x, exactly on the edge.
            float u0 = 0;
            if (size.x > inner.width) {
                // Too long: show the end, where the caret is.
                u0 = (size.x - inner.width) / size.x;
                lo.x = inner.x;
            }
            const float right = lo.x + size.x * (1 - u0);
            std::vector<UiVertex> quad;
            // Drawn before the text so that the mark lies behind the glyphs.
            if (focused_ && selected_) {
                Color mark = selectionColor;
                mark.a *= displayAlpha() * groupAlpha;
                appendQuad(quad, lo, {right, lo.y + size.y}, {0, 0}, {1, 1});
                context.painter.triangles(context.sprites.white().picture, quad, mark);
                quad.clear();
            }
            appendQuad(quad, lo, {right, lo.y + size.y}, {u0, 0}, {1, 1});
            context.painter.triangles(block.picture, quad, tint);
            if (!showPlaceholder) caretX = right;
        }
    }

    // The caret shows during the first half of each cycle; at a blink rate of 1 that is half a
    // second on, half a second off.
    const bool caretOn = std::fmod((context.unscaledTime - focusTime_) * caretBlinkRate, 1.0) < 0.5;
    if (focused_ && caretOn) {
        Color caret = color;
        caret.a *= displayAlpha() * groupAlpha;
        const float w = std::max(1.0f, std::round(2 * std::abs(layout.scale.x)));
        std::vector<UiVertex> quad;
        // The caret is held back by its own width, so it stays inside the field when the text
        // reaches the right edge.
        appendQuad(quad, {std::min(caretX, inner.x + inner.width - w), lineY},
                   {std::min(caretX, inner.x + inner.width - w) + w, lineY + static_cast<float>(lineHeight)},
                   {0, 0}, {1, 1});
        context.painter.triangles(context.sprites.white().picture, quad, caret);
    }
}

void UiInputField::describe(FieldVisitor& f) {
    UiText::describe(f);
    f.field("placeholder", placeholder);
    f.field("placeholderColor", placeholderColor);
    f.field("characterLimit", characterLimit);
    enumField(f, "contentType", contentType, {"Standard", "IntegerNumber", "Alphanumeric"});
    f.field("caretBlinkRate", caretBlinkRate);
    f.field("padding", padding);
    f.field("selectAllOnFocus", selectAllOnFocus);
    f.field("selectionColor", selectionColor);
}

} // namespace fw

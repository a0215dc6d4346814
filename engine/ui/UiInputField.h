#pragma once
// A one-line text entry: a press on it gives it the keyboard focus, typed text (UTF-8, from
// SDL's text input or a script) goes in at the end, Backspace removes the last character, and
// Enter submits. Taking the focus selects the whole text (with selectAllOnFocus), so what is
// typed first replaces it and Backspace clears it; a press on the focused field keeps the text
// and only lifts the selection. On Enter, every pointer handler on its object hears onSubmit with the text,
// and so do the field's own submit listeners; the field then stops editing.
//
// The field draws its text (or, while empty, the placeholder) inside its rectangle, inset by
// padding, with a blinking caret while focused; a text too long for the field shows its end.
// characterLimit counts characters (code points); 0 is no limit.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiText.h"

namespace fw {

enum class ContentType { Standard, IntegerNumber, Alphanumeric };

class UiInputField : public UiText, public PointerHandler {
  public:
    std::string placeholder;
    Color placeholderColor{0.5f, 0.5f, 0.5f, 0.8f};
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 0.85f; // blinks per second
    float padding = 10;           // canvas units between the rectangle's sides and the text
    bool selectAllOnFocus = true;
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};

    UiInputField();

    bool isFocused() const { return focused_; }
    bool allSelected() const { return selected_; }
    /// Takes the keyboard focus (only one field has it at a time).
    void focus();
    /// Gives up the keyboard focus.
    void unfocus();
    /// Adds typed text at the end, keeping the characters the content type allows, up to the limit.
    void insertText(std::string_view utf8);
    /// Removes the last character.
    void backspace();
    /// Calls fn(text) whenever the field is submitted.
    void addSubmitListener(std::function<void(std::string_view)> fn);

    void onPointerDown(const PointerEvent& event) override;
    void onSubmit(std::string_view text) override;
    void onDeactivate() override;
    void draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) override;
    void describe(FieldVisitor& f) override;

    // Called by the UI system.
    void setFocusedFlag(bool focused, double now);

  private:
    bool accepts(char32_t c) const;

    bool focused_ = false;
    bool selected_ = false;
    double focusTime_ = 0;
    std::vector<std::function<void(std::string_view)>> submitListeners_;
};

} // namespace fw

/*
 * Turns typed lines into message calls on game objects. afterInput drives it all: it opens, closes
 * or edits the prompt, and edit hands a submitted line to run, which splits it for
 * callGameEntryPoint. The panel_ handle doubles as the open flag. Closing drops the typed line but
 * keeps result_, so a reopened prompt still shows the last outcome.
 */
#include "game/host/DeveloperConsole.h"

#include <SDL2/SDL.h>

#include "engine/app/Utf8Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/host/HostComponents.h"

namespace {

constexpr fw::Key kToggle = fw::Key::Backquote;
constexpr int kSortOrder = 10000; // above every canvas of the game

// Cuts the first word off rest and leaves rest at the space after it: "A  B c" gives "A", then
// "B", and leaves " c". A blank rest gives an empty word.
std::string_view nextWord(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

std::string_view trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

} // namespace

std::string DeveloperConsole::run(fw::Runtime& rt, std::string_view text) {
    std::string_view rest = text;
    const std::string object(nextWord(rest));
    const std::string method(nextWord(rest));
    if (object.empty() || method.empty()) return "usage: Object Method [argument]";
    // Whatever follows the second word is a single argument with its inner spaces kept: "Obj Add 5
    // 6" calls Add with "5 6".
    return callGameEntryPoint(rt, object, method, std::string(trimmed(rest)));
}

void DeveloperConsole::afterInput(fw::Runtime& rt) {
    if (!rt.developerMode()) return;
    fw::Input& in = rt.input();
    if (!isOpen()) {
        // Returning here leaves the game's input untouched. The other branches run on to the
        // clearing below, so the key that opens or closes the prompt is swallowed too.
        if (!in.keyDown(kToggle)) return;
        open(rt);
    } else if (in.keyDown(kToggle) || in.backKeyDown()) {
        close(rt);
    } else {
        edit(rt);
    }
    // Clearing the frame's edges swallows the keys and touches the console took; letting go
    // of what is held keeps a key typed into the console from reading as held in the game.
    in.releaseAll();
    in.beginFrame(rt.time().unscaledTime());
}

void DeveloperConsole::edit(fw::Runtime& rt) {
    fw::Input& in = rt.input();
    for (char c : in.typedText())
        if (c != '`' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) line_ += c;
    if (in.keyDown(fw::Key::Backspace)) fw::popCodePoint(line_);
    // A blank line is not run, and result_ stays as it was.
    if (in.submitPressed() && !trimmed(line_).empty()) {
        result_ = run(rt, line_);
        line_.clear();
    }
    refresh();
}

void DeveloperConsole::open(fw::Runtime& rt) {
    auto& root = rt.createObject("DeveloperConsole");
    rt.dontDestroyOnLoad(root);
    root.addComponent<fw::Canvas>()->sortOrder = kSortOrder;

    auto& strip = rt.createObject("Prompt", &root.transform());
    auto* r = strip.addComponent<fw::UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->sizeDelta = {0, 90};
    strip.addComponent<fw::UiImage>()->color = {0, 0, 0, 0.78f};

    auto& label = rt.createObject("Line", &strip.transform());
    auto* lr = label.addComponent<fw::UiRect>();
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {-30, -10};
    auto* text = label.addComponent<fw::UiText>();
    text->alignment = fw::TextAlignment::MiddleLeft;
    text->fontSize = 24;
    text->raycastTarget = false;

    panel_ = &root;
    text_ = text;
    line_.clear();
    refresh();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void DeveloperConsole::close(fw::Runtime& rt) {
    if (fw::GameObject* p = panel_.get()) rt.destroy(*p);
    panel_.reset();
    line_.clear();
    auto* ui = rt.system<fw::UiSystem>();
    // Text input stays on while a game field has the focus, since that field still needs the typed
    // characters.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !(ui && ui->focusedField())) SDL_StopTextInput();
}

void DeveloperConsole::refresh() {
    if (!text_) return;
    text_->text = (result_.empty() ? "" : result_ + "\n") + "> " + line_ + "_";
}

#pragma once
// The UI module: its component classes, its system, and the hooks through which scripted input
// reaches UI elements.
//
// Scripted `button NAME` and `text NAME STRING` events take the path of a real touch: the named
// element's rectangle is found, and a press (and later a release) is put into the runtime's
// input at its centre, so the topmost touch-catching element there receives it. If something
// else covers the centre, the press goes there, as a finger's would, and a warning says so.
// `text` presses the field (to focus it) and types STRING; as the focus selects the field's old
// text, the field then holds STRING. It does not submit: a script that wants the field
// submitted follows it with `key Enter`.
#include <string>

namespace fw {

class ClassRegistry;
class Runtime;

/// Registers Canvas, CanvasGroup, UiRect, UiText, UiImage and UiInputField.
void registerUiComponents(ClassRegistry& classes);
/// Adds the UiSystem, names the sprites for scene checks and, with a renderer, adds the UI pass.
void installUi(Runtime& rt);

/// Puts a press into the input at the centre of the active object of that name.
void pressUiElement(Runtime& rt, const std::string& objectName);
/// Releases the press made by pressUiElement for that name (where it went down).
void releaseUiElement(Runtime& rt, const std::string& objectName);
/// Presses and releases the named input field and types text into the input.
void typeIntoField(Runtime& rt, const std::string& objectName, const std::string& text);

} // namespace fw

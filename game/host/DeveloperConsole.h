#pragma once
// A one-line prompt for calling the game's entry points by hand, as the host would: the
// Backquote key opens it at the bottom of the window, "Object Method [argument]" and Enter
// make the call, Backquote or Escape close it. While it is open it takes every key and touch,
// so that typing never sets off the game's own keys. Only in developer mode (`--dev`).
#include <string>
#include <string_view>

#include "engine/scene/Handles.h"
#include "engine/scene/System.h"

namespace fw {
class UiText;
}

class DeveloperConsole : public fw::System {
  public:
    bool isOpen() const { return static_cast<bool>(panel_); }
    const std::string& line() const { return line_; }         // what has been typed so far
    const std::string& lastResult() const { return result_; } // the outcome of the last call

    void afterInput(fw::Runtime& rt) override;

    /// Runs one line "Object Method [argument]"; returns the outcome as shown.
    static std::string run(fw::Runtime& rt, std::string_view line);

  private:
    void open(fw::Runtime& rt);
    void close(fw::Runtime& rt);
    void edit(fw::Runtime& rt);
    void refresh();

    fw::ObjectRef panel_;
    fw::ComponentRef<fw::UiText> text_;
    std::string line_;
    std::string result_;
};

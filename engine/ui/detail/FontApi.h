#pragma once
// SDL_ttf and fontconfig, loaded when the first text is drawn rather than with the program: a
// run that draws nothing needs neither, and with FreeType, HarfBuzz and GLib under them they are
// a good share of the program's start.
#include <optional>
#include <string>

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace fw {

/// The calls the text renderer makes (SDL_ttf tells its errors through SDL_GetError).
struct FontApi {
    decltype(&TTF_Init) ttfInit = nullptr;
    decltype(&TTF_Quit) ttfQuit = nullptr;
    decltype(&TTF_OpenFontIndex) ttfOpenFontIndex = nullptr;
    decltype(&TTF_CloseFont) ttfCloseFont = nullptr;
    decltype(&TTF_SetFontSize) ttfSetFontSize = nullptr;
    decltype(&TTF_SizeUTF8) ttfSizeUTF8 = nullptr;
    decltype(&TTF_FontLineSkip) ttfFontLineSkip = nullptr;
    decltype(&TTF_RenderUTF8_Blended) ttfRenderUTF8Blended = nullptr;
    decltype(&FcInitLoadConfigAndFonts) fcInitLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) fcConfigDestroy = nullptr;
    decltype(&FcNameParse) fcNameParse = nullptr;
    decltype(&FcConfigSubstitute) fcConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) fcDefaultSubstitute = nullptr;
    decltype(&FcFontMatch) fcFontMatch = nullptr;
    decltype(&FcPatternDestroy) fcPatternDestroy = nullptr;
    decltype(&FcPatternGetString) fcPatternGetString = nullptr;
    decltype(&FcPatternGetInteger) fcPatternGetInteger = nullptr;
    decltype(&FcPatternGetCharSet) fcPatternGetCharSet = nullptr;
    decltype(&FcCharSetHasChar) fcCharSetHasChar = nullptr;
};

/// Loads both library files (kept loaded to the process's end); nothing, with the reason in
/// `error`, when one is missing or lacks a call.
std::optional<FontApi> loadFontApi(const char* ttfLibrary, const char* fontconfigLibrary, std::string& error);

/// Both libraries, loaded once per process on the first call (from any thread); nullptr, with the
/// reason in `error`, when they cannot be loaded.
const FontApi* fontApi(std::string& error);

} // namespace fw

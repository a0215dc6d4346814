/*
 * Opens SDL_ttf and fontconfig at run time and fills a FontApi table with the addresses of their
 * functions, so callers go through pointers. loadFontApi does the work for two given file names
 * and hands back either a complete table or nothing; fontApi wraps it with the fixed library names
 * and keeps one result for the process.
 */
#include "engine/ui/detail/FontApi.h"

#include "engine/app/SharedLibrary.h"

namespace fw {

std::optional<FontApi> loadFontApi(const char* ttfLibrary, const char* fontconfigLibrary,
                                   std::string& error) {
    void* ttf = openSharedLibrary(ttfLibrary, error);
    if (!ttf) return std::nullopt;
    void* fc = openSharedLibrary(fontconfigLibrary, error);
    if (!fc) return std::nullopt;
    FontApi a;
    std::string missing;
    // The single & is deliberate: unlike &&, it doesn't short-circuit, so every lookup runs even
    // after one has failed and `missing` can cover them all.
    const bool whole = findSymbol(ttf, "TTF_Init", a.ttfInit, missing) &
                       findSymbol(ttf, "TTF_Quit", a.ttfQuit, missing) &
                       findSymbol(ttf, "TTF_OpenFontIndex", a.ttfOpenFontIndex, missing) &
                       findSymbol(ttf, "TTF_CloseFont", a.ttfCloseFont, missing) &
                       findSymbol(ttf, "TTF_SetFontSize", a.ttfSetFontSize, missing) &
                       findSymbol(ttf, "TTF_SizeUTF8", a.ttfSizeUTF8, missing) &
                       findSymbol(ttf, "TTF_FontLineSkip", a.ttfFontLineSkip, missing) &
                       findSymbol(ttf, "TTF_RenderUTF8_Blended", a.ttfRenderUTF8Blended, missing);
    if (!whole) {
        error = std::string(ttfLibrary) + " " + missing;
        return std::nullopt;
    }
    // Reached only once every SDL_ttf symbol was found, so a failure here concerns fontconfig
    // alone and the message can name that library.
    const bool fcWhole = findSymbol(fc, "FcInitLoadConfigAndFonts", a.fcInitLoadConfigAndFonts, missing) &
                         findSymbol(fc, "FcConfigDestroy", a.fcConfigDestroy, missing) &
                         findSymbol(fc, "FcNameParse", a.fcNameParse, missing) &
                         findSymbol(fc, "FcConfigSubstitute", a.fcConfigSubstitute, missing) &
                         findSymbol(fc, "FcDefaultSubstitute", a.fcDefaultSubstitute, missing) &
                         findSymbol(fc, "FcFontMatch", a.fcFontMatch, missing) &
                         findSymbol(fc, "FcPatternDestroy", a.fcPatternDestroy, missing) &
                         findSymbol(fc, "FcPatternGetString", a.fcPatternGetString, missing) &
                         findSymbol(fc, "FcPatternGetInteger", a.fcPatternGetInteger, missing) &
                         findSymbol(fc, "FcPatternGetCharSet", a.fcPatternGetCharSet, missing) &
                         findSymbol(fc, "FcCharSetHasChar", a.fcCharSetHasChar, missing);
    if (!fcWhole) {
        error = std::string(fontconfigLibrary) + " " + missing;
        return std::nullopt;
    }
    return a;
}

const FontApi* fontApi(std::string& error) {
    // These are the versioned runtime names, which exist without the development packages.
    return loadOnce<FontApi>(
        [](std::string& why) { return loadFontApi("libSDL2_ttf-2.0.so.0", "libfontconfig.so.1", why); },
        error);
}

} // namespace fw

#pragma once
// The picture settings of the project and the device: quality level, frame rate, rendering
// resolution and high dynamic range.
#include <string>
#include <vector>

namespace fw {

/// What one quality level turns on.
struct QualityLevel {
    std::string name;
    int msaaSamples = 0;       // multisampled edges (0 or 1: none)
    int shadowMapSize = 1024;  // 0: no shadows
    int shadowTaps = 1;        // 1: one hard-edged sample per pixel; 4: four filtered ones
    bool fxaa = false;         // edge smoothing in the last pass when there is no MSAA
    bool coarseMeshes = false; // meshes drawn from their coarse cut (as shadows always are)
    bool faceLighting = false; // faceted meshes lit once a triangle rather than each pixel
};

struct Quality {
    /// Index into levels; setQualityLevel clamps it.
    int level = 1;
    /// A level the run asked for (the command line); the device's own choice yields to it. -1: none.
    int requestedLevel = -1;
    /// The project's levels: 0 for weak devices (no pass after the scene, hard-edged shadows),
    /// 1 with every effect; 2 is there for those who ask for it.
    std::vector<QualityLevel> levels{
        {"Simple", 0, 512, 1, false, true, true},
        {"Good", 0, 1024, 4, true},
        {"Best", 4, 2048, 4, false},
    };
    /// Frames per second the window is paced to: kFollowDisplay waits for the display's refresh
    /// (vsync), 0 goes as fast as it can.
    static constexpr int kFollowDisplay = -1;
    int targetFrameRate = kFollowDisplay;
    /// The rendering resolution; 0 x 0 draws at the window's size. The picture is scaled up
    /// to the window, so a smaller size draws faster and looks softer.
    int renderWidth = 0;
    int renderHeight = 0;
    /// The project allows high dynamic range (the camera's allowHDR must also be on).
    bool hdr = true;

    const QualityLevel& current() const { return levels.at(static_cast<std::size_t>(level)); }
};

/// How the screen is held; the desktop window derives it from its shape unless told otherwise.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

} // namespace fw

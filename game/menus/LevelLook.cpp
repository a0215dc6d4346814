/*
 * Dresses the scene for the stored level. It picks one row of looks, copies its colours and light
 * to the camera and the sun if they exist, and then lays the track from a file. The track objects
 * are created inactive, given the row's switch time and only then activated. This happens once per
 * object, however often it is activated.
 */
#include "game/menus/LevelLook.h"

#include "engine/app/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/core/PrefKeys.h"
#include "game/track/ObjectCreatorOnScene.h"

void LevelLookRow::describe(fw::FieldVisitor& f) {
    f.field("skyTopColor", skyTopColor);
    f.field("skyHorizonColor", skyHorizonColor);
    f.field("fogColor", fogColor);
    f.field("groundColor", groundColor);
    f.field("sunColor", sunColor);
    f.field("sunIntensity", sunIntensity);
    f.field("sunRotation", sunRotation);
    f.field("ambientSky", ambientSky);
    f.field("ambientGround", ambientGround);
    f.field("SwitchObjectTime", SwitchObjectTime);
}

void LevelLook::onActivate() {
    // The empty check also protects the remainder below from a division by zero. It returns before
    // laid_ is set, so a later activation can still do the work.
    if (laid_ || levels.empty()) return;
    laid_ = true;
    level = prefs().getInt(PrefKeys::Level, 0);
    // Must come before the cast to an unsigned type below, where a negative level would wrap to a
    // huge number and pick an arbitrary row.
    if (level < 0) {
        log().write("Level " + std::to_string(level) + " has no look; riding level 0");
        level = 0;
    }
    // The grid's levels go past the looks: they take the looks in turn.
    const LevelLookRow& row = levels[static_cast<std::size_t>(level) % levels.size()];
    fw::Runtime& rt = runtime();
    if (auto* camera = rt.findObjectOfType<fw::Camera>()) {
        camera->skyTopColor = row.skyTopColor;
        camera->skyHorizonColor = row.skyHorizonColor;
        camera->fogColor = row.fogColor;
        camera->groundColor = row.groundColor;
    }
    if (auto* sun = rt.findObjectOfType<fw::DirectionalLight>()) {
        sun->color = row.sunColor;
        sun->intensity = row.sunIntensity;
        sun->ambientSky = row.ambientSky;
        sun->ambientGround = row.ambientGround;
        sun->transform().setEulerAngles(row.sunRotation);
    }
    if (!TrackSystem) return;
    // Laid inactive, so that the creators read this level's switch time when they come up.
    std::vector<fw::GameObject*> made = fw::instantiateFile(rt, *TrackSystem.data(), nullptr, false);
    for (fw::GameObject* top : made)
        for (auto* creator : top->getComponentsInChildren<ObjectCreatorOnScene>(true))
            creator->SwitchObjectTime = row.SwitchObjectTime;
    // A loop of its own, so that every creator has its switch time before the first tree comes up.
    for (fw::GameObject* top : made)
        fw::activateTree(*top);
}

void LevelLook::describe(fw::FieldVisitor& f) {
    fw::records(f, "levels", levels);
    f.field("TrackSystem", TrackSystem);
    f.field("level", level);
}

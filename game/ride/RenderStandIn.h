/*
 * If the engine's mesh renderer header is found, its real classes are used and RIDE_RENDER is
 * defined; otherwise empty Animator and MeshRenderer classes with do-nothing setters let callers
 * compile.
 */
#pragma once
// TEMPREMOVE: scaffolding until engine/render lands; deleted then.
#include <string_view>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

#if __has_include("engine/render/MeshRenderer.h")
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#define RIDE_RENDER 1
#else
namespace fw {
class Animator : public Component {
public:
    void setTrigger(std::string_view) {}
};
class MeshRenderer : public Component {
public:
    void setMaterial(const AssetRef&) {}
};
} // namespace fw
#endif

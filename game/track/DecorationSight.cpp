/*
 * Decides whether a decoration's pose matters in this run. look settles the lasting reasons in
 * drawn_; only while that is false does seen ask carriesChildren, which looks at the children.
 */
#include "game/track/DecorationSight.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void DecorationSight::look(const fw::Component& decoration, Motion motion) {
    // Without a renderer (a bare runtime) nothing says that no frame is drawn.
    const fw::Renderer* renderer = fw::rendererOf(decoration.runtime());
    // With no renderer the answer is yes, so the pose is kept up.
    drawn_ = !renderer || !renderer->options().headless || renderer->options().pictures;
    for (const auto& c : decoration.gameObject().components()) {
        const auto* collider = dynamic_cast<const fw::Collider*>(c.get());
        if (!collider) continue;
        const auto* sphere = dynamic_cast<const fw::SphereCollider*>(collider);
        // A centred sphere is exempt for a turn but not for a pulse, which can change its size.
        // One other collider is enough to set drawn_ for good.
        const bool turnProof = motion == Motion::Turn && sphere && sphere->center == fw::Vec3(0, 0, 0);
        drawn_ = drawn_ || !turnProof;
    }
}

bool DecorationSight::carriesChildren(const fw::Component& decoration, const fw::Transform& t) const {
    // The walk over the children's components is repeated only when the structure stamp changes.
    // Their offsets are read on every call that finds pictures only.
    if (const std::uint64_t shape = decoration.runtime().structureStamp(); shape != shapeSeen_) {
        shapeSeen_ = shape;
        picturesOnly_ = std::all_of(t.children().begin(), t.children().end(), [](const fw::Transform* child) {
            const auto& parts = child->gameObject().components();
            return child->childCount() == 0 && std::all_of(parts.begin(), parts.end(), [](const auto& c) {
                       return dynamic_cast<const fw::MeshRenderer*>(c.get()) != nullptr;
                   });
        });
    }
    // A child off the origin is carried round by the turn (and apart by the pulse).
    return !picturesOnly_ ||
           std::any_of(t.children().begin(), t.children().end(), [](const fw::Transform* child) {
               return child->localPosition() != fw::Vec3(0, 0, 0);
           });
}

#include "game/track/DecorationSight.h"

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void DecorationSight::look(const fw::Component& decoration, Motion motion) {
    // Without a renderer (a bare runtime) nothing says that no frame is drawn.
    const fw::Renderer* renderer = fw::rendererOf(decoration.runtime());
    drawn_ = !renderer || !renderer->options().headless || renderer->options().pictures;
    for (const auto& c : decoration.gameObject().components()) {
        const auto* collider = dynamic_cast<const fw::Collider*>(c.get());
        if (!collider) continue;
        const auto* sphere = dynamic_cast<const fw::SphereCollider*>(collider);
        const bool turnProof = motion == Motion::Turn && sphere && sphere->center == fw::Vec3(0, 0, 0);
        drawn_ = drawn_ || !turnProof;
    }
}

bool DecorationSight::seen(const fw::Component& decoration) const {
    // A child may be hung on later; it moves with the turn.
    return drawn_ || decoration.transform().childCount() > 0;
}

/*
 * Sets one flag on asking, before the event is raised, and clears it on the first answer.
 */
#include "game/host/VideoRequest.h"

#include "engine/scene/GameObject.h"
#include "game/core/Tovi.h"

void VideoRequest::ask(Tovi& offer) {
    asked_ = true;
    if (ToviEvents::showVideo.hasHandlers()) ToviEvents::showVideo.raise(offer.gameObject().path());
}

bool VideoRequest::answer() {
    const bool paid = asked_;
    asked_ = false;
    return paid;
}

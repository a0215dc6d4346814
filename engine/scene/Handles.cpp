/*
 * Sets the weak pointer together with the raw pointer it guards, so that get() can test for expiry
 * and return the target without locking.
 */
#include "engine/scene/Handles.h"

#include "engine/scene/GameObject.h"

namespace fw {

ObjectRef::ObjectRef(GameObject* object) {
    if (object) {
        ref_ = object->weak_from_this();
        object_ = object;
    }
}

GameObject* ObjectRef::get() const {
    return ref_.expired() ? nullptr : object_;
}

void ComponentRefBase::setBase(Component* c) {
    if (c)
        ref_ = c->weak_from_this();
    else
        ref_.reset();
    component_ = c;
}

} // namespace fw

/*
 * Holds a pose relative to the parent and works out world values by walking up the parent chain.
 * World rotation, position, scale and change stamp are kept after the first request; setters store
 * the local value and call touch, which drops what depended on it here and everything kept below.
 * keep marks the path upwards as watched, and forgetBelow follows those marks down, skipping
 * subtrees that keep nothing. New local rotations are normalised, which the world rotation and
 * applyTurn rely on.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace fw {

// Only the named values of this transform are dropped, because its own world position, say, does
// not depend on its own rotation. Children depend on all three, so they lose everything.
void Transform::touch(std::uint8_t changed) {
    stamp_ = owner_.runtime().nextTransformStamp();
    kept_ &= static_cast<std::uint8_t>(~(changed | KeptStamp));
    for (Transform* c : children_)
        if (c->watched_) c->forgetBelow();
}

void Transform::forgetBelow() {
    kept_ = 0;
    watched_ = false;
    for (Transform* c : children_)
        if (c->watched_) c->forgetBelow();
}

void Transform::keep(std::uint8_t what) const {
    kept_ |= what;
    // The climb ends at the first watched ancestor, as those above it are marked already.
    for (const Transform* t = this; t && !t->watched_; t = t->parent_)
        t->watched_ = true;
}

namespace {
constexpr std::uint8_t kEverything = 0xff;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) return; // would make a cycle
    // The world pose has to be read while the old parent still applies.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasRoot = parent_ == nullptr;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Runtime& rt = owner_.runtime();
    rt.noteStructureChange();
    if (wasRoot && parent_) rt.removeRoot(owner_);
    if (!wasRoot && !parent_) rt.addRoot(owner_);
    if (keepWorld) {
        if (parent_) {
            Quat pr = parent_->rotation();
            Vec3 ps = parent_->lossyScale();
            localRotation_ = glm::normalize(glm::inverse(pr) * wr);
            localPosition_ = parent_->inverseTransformPoint(wp);
            // With a parent scale of 2, a world scale of 6 becomes a local 3. Where the parent's
            // scale is 0 there is nothing to divide by, and the world value is taken as it is.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Every kept world value below here was for the old parent.
    touch(kEverything);
    // touch leaves this transform's own watched mark set. It must go too: otherwise keep would
    // stop here and never mark the new parent, whose later moves would then leave old values in
    // place.
    forgetBelow();
    owner_.refreshActive();
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touch(KeptPosition);
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touch(KeptRotation);
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touch(KeptScale);
}

Mat4 Transform::localToWorld() const {
    Mat4 m = trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return kept(worldPosition_, KeptPosition, [this] { return parent_->transformPoint(localPosition_); });
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Local rotations are kept unit length, so their product is too (to rounding).
    return kept(worldRotation_, KeptRotation, [this] { return parent_->rotation() * localRotation_; });
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return kept(worldScale_, KeptScale, [this] { return parent_->lossyScale() * localScale_; });
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    touch(KeptPosition);
}

void Transform::setRotation(const Quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    touch(KeptRotation);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Vec3 p = localRotation_ * (local * localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes the outermost parent first, then each level in turn: position, rotation, scale. With
// local position x = 1, scale 2 and no rotation, a parent-space x of 5 gives (5 - 1) / 2 = 2.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return unscaled(glm::inverse(localRotation_) * (p - localPosition_));
}

Vec3 Transform::transformDirection(const Vec3& local) const {
    return rotation() * local;
}

void Transform::translate(const Vec3& d, Space space) {
    // A Self move is turned but not scaled, so d is a world distance either way; under an
    // unrotated parent scaled by 2, a move of 4 adds 2 to the local position.
    const Vec3 move = space == Space::World ? d : rotation() * d;
    if (!parent_) {
        setLocalPosition(localPosition_ + move);
        return;
    }
    // A move is a difference of two points: the parents' rotations and scales undo it, their
    // positions do not come in, and the world position need not be worked out first.
    setLocalPosition(localPosition_ + parent_->inverseTransformMove(move));
}

Vec3 Transform::inverseTransformMove(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverseTransformMove(world) : world;
    return unscaled(glm::inverse(localRotation_) * p);
}

Vec3 Transform::unscaled(const Vec3& p) const {
    if (localScale_ == Vec3(1, 1, 1)) return p; // most objects: no division needed
    return Vec3(localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
                localScale_.z != 0 ? p.z / localScale_.z : 0);
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    // Returning early also leaves the change stamp alone, so no move is reported.
    if (eulerDegrees == Vec3(0, 0, 0)) return; // a paused spinner turns nothing
    applyTurn(quatFromEuler(eulerDegrees), space);
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    applyTurn(quatAngleAxis(degrees, axis), space);
}

void Transform::applyTurn(const Quat& q, Space space) {
    // A turn about the object's own axes goes on the right of the local rotation, one about the
    // world's axes on the left.
    if (space == Space::Self || !parent_) {
        setLocalRotation(space == Space::Self ? localRotation_ * q : q * localRotation_);
        return;
    }
    // World turn q of world rotation P·L is a local rotation P⁻¹·q·P·L; P is found once.
    const Quat p = parent_->rotation();
    setLocalRotation(glm::conjugate(p) * q * p * localRotation_);
}

std::uint64_t Transform::worldChangeStamp() const {
    if (!parent_) return stamp_;
    // Any touch here or on an ancestor drops the kept maximum, so it cannot miss a newer stamp.
    return kept(worldStamp_, KeptStamp, [this] { return std::max(stamp_, parent_->worldChangeStamp()); });
}

} // namespace fw

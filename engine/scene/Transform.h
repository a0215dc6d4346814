#pragma once
// Position, rotation and scale of a scene object within its parent's space.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace fw {

class GameObject;

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* child(std::size_t i) const { return children_.at(i); }
    std::size_t childCount() const { return children_.size(); }
    /// Re-parents; keepWorld keeps the world pose, otherwise the local pose is kept.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform& ancestor) const; // true for itself too
    Transform& root();
    std::size_t siblingIndex() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    void setLocalScale(const Vec3& s);

    Vec3 position() const; // world position
    Quat rotation() const; // world rotation
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    Vec3 lossyScale() const; // world scale, ignoring shear
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const; // rotation only
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// A turn already made (a spinner that turns the same every frame keeps its quaternion).
    void rotate(const Quat& turn, Space space = Space::Self) { applyTurn(turn, space); }

    /// Grows whenever this transform's local pose changes; physics uses it to notice moves.
    std::uint64_t changeStamp() const { return stamp_; }
    /// The newest change stamp of this transform and its ancestors.
    std::uint64_t worldChangeStamp() const;

  private:
    friend class GameObject;
    // World values kept until this transform or an ancestor changes. Each is the very value the
    // walk up the parents would give, so keeping them changes no result.
    enum Kept : std::uint8_t { KeptRotation = 1, KeptPosition = 2, KeptScale = 4, KeptStamp = 8 };
    void touch(std::uint8_t changed);
    void keep(std::uint8_t what) const;
    template <class T, class Compute> const T& kept(T& value, Kept what, Compute compute) const {
        if (!(kept_ & what)) {
            value = compute();
            keep(what);
        }
        return value;
    }
    void forgetBelow();
    void applyTurn(const Quat& q, Space space);
    Vec3 inverseTransformMove(const Vec3& world) const; // a world displacement in local units
    Vec3 unscaled(const Vec3& p) const;                 // p divided by the local scale (0 where it is 0)

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t stamp_ = 0;
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable std::uint64_t worldStamp_ = 0;
    mutable std::uint8_t kept_ = 0;
    // This transform or one below it keeps a value; a watched transform's parent is watched too,
    // so a change walks down only as far as something is kept.
    mutable bool watched_ = false;
};

} // namespace fw

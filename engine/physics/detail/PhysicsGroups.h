#pragma once
// Which kinds of physics objects meet. Pairs that can neither push nor report are never formed:
// static things do not meet static things, kinematic bodies do not meet static solids.
namespace fw::physics_detail {

constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kStaticTriggerGroup = 8;
constexpr int kBodyTriggerGroup = 16;

constexpr int kAllGroups =
    kDynamicGroup | kStaticGroup | kKinematicGroup | kStaticTriggerGroup | kBodyTriggerGroup;
constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;
constexpr int kTriggerGroups = kStaticTriggerGroup | kBodyTriggerGroup;
/// Rays and queries pose as a dynamic body, so that every group's mask lets them through.
constexpr int kRayGroup = kDynamicGroup;

/// The groups an object of `group` meets (the table is symmetric).
constexpr int maskOf(int group) {
    switch (group) {
    case kDynamicGroup:
        return kAllGroups;
    case kStaticGroup:
        return kDynamicGroup | kBodyTriggerGroup;
    case kKinematicGroup:
        return kDynamicGroup | kTriggerGroups;
    case kStaticTriggerGroup:
        return kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
    case kBodyTriggerGroup:
        return kAllGroups;
    default:
        return 0;
    }
}

} // namespace fw::physics_detail

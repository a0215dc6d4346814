#pragma once
// Small shared operations: random picks, shuffling, a point in a box, and the delayed callback.
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Handles.h"
#include "engine/time/Routine.h"

namespace fw {
class BoxCollider;
class Random;
} // namespace fw

namespace ToviHelper {

/// A routine that waits `time` seconds of scaled game time, then calls back once; start it on
/// the component it belongs to. A time of 0 or less calls back on the next frame.
fw::Routine waitThenCallback(float time, std::function<void()> callback);

/// Shuffles in place: element i swaps with one drawn from i to the end (both included).
void randomizeList(std::vector<fw::ObjectRef>& AllObjects, fw::Random& random);

/// A uniformly drawn point in the box's world volume (scale applied per axis, rotation ignored).
fw::Vec3 GetRandomPointInBoxCollider(const fw::BoxCollider& box, fw::Random& random);

/// One element drawn uniformly from the whole collection; nullptr / empty for an empty one.
fw::ObjectRef GetOneFromArray(const std::vector<fw::ObjectRef>& array, fw::Random& random);
fw::AssetRef GetOneFromArray(const std::vector<fw::AssetRef>& array, fw::Random& random);
fw::ObjectRef GetOneFromList(const std::vector<fw::ObjectRef>& array, fw::Random& random);

} // namespace ToviHelper

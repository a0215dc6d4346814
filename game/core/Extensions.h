#pragma once
// Linear remapping and a search through a transform hierarchy by name.
#include <string_view>

namespace fw {
class Transform;
}

namespace Extensions {

/// (value - from1) / (to1 - from1) * (to2 - from2) + from2, unclamped.
float Remap(float value, float from1, float to1, float from2, float to2);

/// Depth first, parent before children: target itself if its name matches, else the first
/// matching descendant, else nullptr.
fw::Transform* Search(fw::Transform& target, std::string_view name);

} // namespace Extensions

#pragma once
// A material: named colour, texture and number properties that the lit shader reads.
//
// The shader knows these names; any other name is kept (and can be read back) but draws nothing:
//   "_Color"          the main colour (multiplies everything; its alpha is the opacity)
//   "_MainTex"        the main texture (multiplies the main colour)
//   "_TintColor"      a tint, applied where the tint mask is bright (everywhere without a mask)
//   "_mask3"          the tint mask: its red channel says where "_TintColor" applies
//   "_EmissionColor"  light the surface gives off by itself (added after lighting; bloom sees it)
// Textures are named by texture asset (see MaterialLibrary). Materials from the library are
// shared: a change shows on every renderer that uses it. A renderer's own copy (MeshRenderer::
// material) changes only that renderer.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace fw {

class Material {
  public:
    std::string name;
    bool transparent = false; // blended by "_Color"'s alpha, drawn after the opaque ones
    bool flat = true;         // faceted shading (one normal per triangle), the low-poly look
    bool castShadows = true;
    Vec2 tiling{1, 1}; // texture repeats across the mesh's texture coordinates

    Material() = default;
    explicit Material(std::string n) : name(std::move(n)) {}

    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }
    const std::string& mainTexture() const { return getTexture("_MainTex"); }

    void setColor(std::string_view property, const Color& c);
    /// The colour property; white when the material has none of that name.
    Color getColor(std::string_view property) const;
    void setTexture(std::string_view property, std::string_view textureName);
    /// The texture asset name of the property; empty when none.
    const std::string& getTexture(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    float getFloat(std::string_view property, float fallback = 0) const;
    bool hasProperty(std::string_view property) const;

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::string, std::less<>> textures_;
    std::map<std::string, float, std::less<>> floats_;
};

} // namespace fw

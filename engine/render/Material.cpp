/*
 * Keeps a material's properties in three separate maps: colours, texture names and numbers. The
 * setters overwrite a stored value and build a key string only for a new name; the getters never
 * insert, but answer with a default. Since the maps do not know of each other, one name can hold a
 * colour and a number at the same time.
 */
#include "engine/render/Material.h"

namespace fw {

void Material::setColor(std::string_view property, const Color& c) {
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), c);
    else
        it->second = c;
}

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

void Material::setTexture(std::string_view property, std::string_view textureName) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), std::string(textureName));
    else
        it->second = std::string(textureName);
}

const std::string& Material::getTexture(std::string_view property) const {
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::string none;
    auto it = textures_.find(property);
    return it == textures_.end() ? none : it->second;
}

void Material::setFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), v);
    else
        it->second = v;
}

float Material::getFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::hasProperty(std::string_view property) const {
    return colors_.count(property) || textures_.count(property) || floats_.count(property);
}

} // namespace fw

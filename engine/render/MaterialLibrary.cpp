/*
 * Turns JSON definitions into shared materials and texture recipes, and makes the textures'
 * pictures on demand. loadJson() checks and stores the entries; image() looks in images_ first,
 * then runs the recipe or reads the PNG through make(), and keeps the outcome, a failure as a null
 * entry. prepareImages() can run the recipes ahead on another thread, and takePrepared() merges
 * the results on the caller's thread, so the worker never touches the maps. Recipes loaded after
 * prepareImages() has started are not part of its batch.
 */
#include "engine/render/MaterialLibrary.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/reflect/JsonFile.h"

namespace fw {
namespace {

using nlohmann::json;

// A number of a float field, which must fit a float.
float readFloat(const json& v, const std::string& where) {
    if (!v.is_number()) throw LoadError(where + ": expected a number");
    const double d = v.get<double>();
    // Written as a negated <= so that a NaN fails too. 1e39 is refused, since the largest float is
    // about 3.4e38.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        throw LoadError(where + ": number out of range for a float");
    return static_cast<float>(d);
}

// A whole number in [lo, hi].
std::int64_t readWhole(const json& v, std::int64_t lo, std::int64_t hi, const std::string& where) {
    const std::string range = " from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.is_number()) throw LoadError(where + ": expected a whole number" + range);
    const double d = v.get<double>();
    // The value counts, not its notation: 64.0 passes as 64, while 64.5 differs from its
    // truncation and is refused. The range is tested before any cast, so the callers' casts to int
    // or uint32 fit within the limits they pass.
    if (d != std::trunc(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw LoadError(where + ": expected a whole number" + range);
    return v.is_number_integer() ? (v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>())
                                                           : v.get<std::int64_t>())
                                 : static_cast<std::int64_t>(d);
}

Color readColor(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw LoadError(where + ": expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so [r, g, b] gives an opaque colour. A component only has to fit a float
    // here; values above 1 pass.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw LoadError(where + ": colour components must be numbers");
        c[i] = readFloat(j[i], where);
    }
    return {c[0], c[1], c[2], c[3]};
}

bool readBool(const json& entry, const char* key, bool fallback, const std::string& where) {
    if (!entry.contains(key)) return fallback;
    if (!entry[key].is_boolean()) throw LoadError(where + "." + key + ": expected true or false");
    return entry[key].get<bool>();
}

std::string readString(const json& v, const std::string& where) {
    if (!v.is_string()) throw LoadError(where + ": expected a texture name");
    return v.get<std::string>();
}

} // namespace

void MaterialLibrary::load(const std::filesystem::path& materialsFile,
                           const std::filesystem::path& textureDir) {
    // Set before anything can return or throw: without a materials file PNG textures are still
    // found, and the texture check at the end of loadJson() looks in this folder.
    textureDir_ = textureDir;
    std::error_code ec;
    if (!std::filesystem::exists(materialsFile, ec)) return;
    loadJson(readJsonFile(materialsFile), materialsFile.string());
}

// Stores entry by entry, so a LoadError leaves the entries before the bad one in place. Documents
// can be loaded in turn; a later entry replaces an earlier one of the same name. The closing
// texture check also covers materials from earlier calls and from add().
void MaterialLibrary::loadJson(const json& doc, const std::string& file) {
    if (!doc.is_object()) throw LoadError(file + ": expected an object with \"materials\" and \"textures\"");
    for (const auto& [key, value] : doc.items())
        if (key != "materials" && key != "textures")
            throw LoadError(file + ": unknown section \"" + key + "\"");

    if (doc.contains("textures")) {
        const json& textures = doc["textures"];
        if (!textures.is_object()) throw LoadError(file + ": \"textures\" must be an object");
        for (const auto& [name, t] : textures.items()) {
            const std::string where = file + ": texture " + name;
            if (!t.is_object()) throw LoadError(where + ": expected an object");
            Recipe r;
            if (!t.contains("kind") || !t["kind"].is_string()) throw LoadError(where + ": needs a \"kind\"");
            r.kind = t["kind"].get<std::string>();
            if (r.kind != "solid" && r.kind != "checker" && r.kind != "noise" && r.kind != "stripes" &&
                r.kind != "spot")
                throw LoadError(where + ": unknown kind \"" + r.kind +
                                "\" (solid, checker, noise, stripes, spot)");
            if (t.contains("size")) r.size = static_cast<int>(readWhole(t["size"], 1, 2048, where + ".size"));
            const char* countKey = r.kind == "checker" ? "cells" : "count";
            if (t.contains(countKey))
                r.count = static_cast<int>(readWhole(t[countKey], 1, 1024, where + "." + countKey));
            if (t.contains("scale")) r.scale = readFloat(t["scale"], where + ".scale");
            if (t.contains("seed"))
                r.seed = static_cast<std::uint32_t>(readWhole(t["seed"], 0, 4294967295, where + ".seed"));
            if (t.contains("colors")) {
                const json& c = t["colors"];
                if (!c.is_array() || c.empty() || c.size() > 2)
                    throw LoadError(where + ".colors: expected one or two colours");
                r.a = readColor(c[0], where + ".colors[0]");
                // A single colour stands for both, instead of leaving b at its default light grey.
                r.b = c.size() > 1 ? readColor(c[1], where + ".colors[1]") : r.a;
            }
            for (const auto& [k, v] : t.items())
                if (k != "kind" && k != "size" && k != "cells" && k != "count" && k != "scale" &&
                    k != "seed" && k != "colors")
                    throw LoadError(where + ": unknown field \"" + k + "\"");
            recipes_[name] = r;
            // A picture kept under this name belongs to the old definition. Erasing it frees the
            // Image, so a pointer that image() gave out for it must not be used after this.
            images_.erase(name);
        }
    }

    if (doc.contains("materials")) {
        const json& materials = doc["materials"];
        if (!materials.is_object()) throw LoadError(file + ": \"materials\" must be an object");
        for (const auto& [name, m] : materials.items()) {
            const std::string where = file + ": material " + name;
            if (!m.is_object()) throw LoadError(where + ": expected an object");
            // A new object rather than an edit of the old one: whoever still holds the earlier
            // shared pointer keeps the old material. It enters the map only once all its fields
            // have been read.
            auto mat = std::make_shared<Material>(name);
            // The default JSON object type walks its keys in sorted order, which settles clashes.
            // "colors" comes after "color", so a "_Color" inside it wins over the short form, and
            // "textures" wins over "texture" likewise; but "emission" comes after "colors" and
            // wins over an "_EmissionColor" there.
            for (const auto& [k, v] : m.items()) {
                if (k == "color")
                    mat->setColor("_Color", readColor(v, where + ".color"));
                else if (k == "texture")
                    mat->setTexture("_MainTex", readString(v, where + ".texture"));
                else if (k == "emission")
                    mat->setColor("_EmissionColor", readColor(v, where + ".emission"));
                else if (k == "colors") {
                    if (!v.is_object()) throw LoadError(where + ".colors: expected an object of colours");
                    for (const auto& [p, c] : v.items())
                        mat->setColor(p, readColor(c, where + ".colors." + p));
                } else if (k == "textures") {
                    if (!v.is_object())
                        throw LoadError(where + ".textures: expected an object of texture names");
                    for (const auto& [p, t] : v.items())
                        mat->setTexture(p, readString(t, where + ".textures." + p));
                } else if (k == "floats") {
                    if (!v.is_object()) throw LoadError(where + ".floats: expected an object of numbers");
                    for (const auto& [p, f] : v.items()) {
                        mat->setFloat(p, readFloat(f, where + ".floats." + p));
                    }
                } else if (k == "transparent")
                    mat->transparent = readBool(m, "transparent", false, where);
                else if (k == "flat")
                    mat->flat = readBool(m, "flat", true, where);
                else if (k == "castShadows")
                    mat->castShadows = readBool(m, "castShadows", true, where);
                else if (k == "tiling") {
                    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                        throw LoadError(where + ".tiling: expected [x, y]");
                    mat->tiling = {readFloat(v[0], where + ".tiling"), readFloat(v[1], where + ".tiling")};
                } else
                    throw LoadError(where + ": unknown field \"" + k + "\"");
            }
            if (!mat->hasProperty("_Color")) mat->setColor("_Color", Color{});
            materials_[name] = std::move(mat);
        }
    }
    // Every texture a material names must exist, so that a typo shows when the file is read.
    for (const auto& [name, mat] : materials_)
        for (const auto& [property, texture] : mat->textures())
            if (!texture.empty() && !hasTexture(texture))
                throw LoadError(file + ": material " + name + "." + property + ": no texture named \"" +
                                texture + "\"");
}

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void MaterialLibrary::add(std::shared_ptr<Material> m) {
    // std::move only casts, so m->name can still be read for the key; the pointer moves at the
    // assignment. A null m is ignored.
    if (m) materials_[m->name] = std::move(m);
}

std::vector<std::string> MaterialLibrary::materialNames() const {
    std::vector<std::string> out;
    for (const auto& [name, m] : materials_)
        out.push_back(name);
    return out;
}

bool MaterialLibrary::hasTexture(std::string_view name) const {
    if (name.empty()) return false;
    if (recipes_.count(name) || images_.count(name)) return true;
    std::error_code ec;
    // An unset folder is not searched, as the path would then be relative to the working
    // directory.
    return !textureDir_.empty() && std::filesystem::exists(textureDir_ / (std::string(name) + ".png"), ec);
}

// Static and handed all its input, so it can run on the worker thread without the library. A
// recipe goes before a PNG; with neither, both the picture and the problem text stay empty.
MaterialLibrary::Made MaterialLibrary::make(std::string_view name, const Recipe* recipe,
                                            const std::filesystem::path& png) {
    Made m{std::string(name), {}, {}};
    if (recipe) {
        const Recipe& rc = *recipe;
        if (rc.kind == "solid")
            m.image = makeSolidImage(rc.size, rc.size, rc.a);
        else if (rc.kind == "checker")
            m.image = makeCheckerImage(rc.size, rc.count, rc.a, rc.b);
        else if (rc.kind == "noise")
            m.image = makeNoiseImage(rc.size, rc.scale, rc.a, rc.b, rc.seed);
        else if (rc.kind == "stripes")
            m.image = makeStripesImage(rc.size, rc.count, rc.a, rc.b);
        else
            m.image = makeSpotImage(rc.size, rc.a, rc.b);
    } else if (!png.empty()) {
        std::string why;
        m.image = readPng(png, &why);
        if (m.image.empty()) m.problem = "texture " + m.name + ": " + why;
    }
    return m;
}

void MaterialLibrary::prepareImages() {
    // The future stays valid until takePrepared() empties it, so a second call while a batch is
    // pending does nothing.
    if (prepared_.valid()) return;
    // The thread works on copies: nothing it reads can change under it.
    std::vector<std::pair<std::string, Recipe>> todo;
    for (const auto& [name, recipe] : recipes_)
        if (!images_.count(name)) todo.emplace_back(name, recipe);
    if (todo.empty()) return;
    prepared_ = std::async(std::launch::async, [todo = std::move(todo)] {
        std::vector<Made> made;
        for (const auto& [name, recipe] : todo)
            made.push_back(make(name, &recipe, {}));
        return made;
    });
}

void MaterialLibrary::takePrepared() {
    if (!prepared_.valid()) return;
    // get() waits for the thread and leaves the future invalid, so later calls return at once and
    // prepareImages() can start a new batch.
    for (Made& m : prepared_.get()) {
        if (images_.count(m.name)) continue;
        if (!m.problem.empty()) problems_.push_back(m.problem);
        images_.emplace(m.name, m.image.empty() ? nullptr : std::make_unique<Image>(std::move(m.image)));
    }
}

// Each Image has its own allocation, so the pointer stays good while other textures are added;
// addImage() or a new recipe under the same name ends it.
const Image* MaterialLibrary::image(std::string_view name) {
    // Has to come first, or a recipe still being made on the thread would be made here a second
    // time.
    takePrepared();
    if (auto it = images_.find(name); it != images_.end()) return it->second.get();
    const auto r = recipes_.find(name);
    const bool png = r == recipes_.end() && hasTexture(name);
    Made m = make(name, r == recipes_.end() ? nullptr : &r->second,
                  png ? textureDir_ / (std::string(name) + ".png") : std::filesystem::path());
    if (!m.problem.empty()) problems_.push_back(m.problem);
    // This puts a null entry in the map before the result is judged, and the early return below
    // leaves it there.
    auto& slot = images_[std::string(name)];
    if (m.image.empty()) return nullptr; // remembered as missing, so the problem is told once
    slot = std::make_unique<Image>(std::move(m.image));
    return slot.get();
}

void MaterialLibrary::addImage(std::string name, Image image) {
    takePrepared();
    images_[std::move(name)] = std::make_unique<Image>(std::move(image));
}

std::vector<std::string> MaterialLibrary::takeProblems() {
    // The exchange leaves the list empty, so each problem is handed over once.
    return std::exchange(problems_, {});
}

} // namespace fw

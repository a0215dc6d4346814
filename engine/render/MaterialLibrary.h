#pragma once
// The named materials and textures of the asset folder.
//
// assets/materials/materials.json:
//   { "textures": { "Checker": { "kind": "checker", "size": 64, "cells": 8,
//                                "colors": [[1, 1, 1, 1], [0.8, 0.8, 0.8, 1]] } },
//     "materials": { "Grass": { "color": [0.4, 0.7, 0.3, 1], "texture": "Checker",
//                               "colors": { "_TintColor": [1, 1, 1, 1] },
//                               "textures": { "_mask3": "Stripes" }, "floats": { "_Gloss": 0.2 },
//                               "tiling": [4, 4], "transparent": false, "flat": true,
//                               "castShadows": true } } }
// Texture kinds: "solid", "checker" (cells), "noise" (scale, seed), "stripes" (count), "spot".
// A texture name without a recipe is the PNG file assets/textures/NAME.png, if there is one.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Image.h"
#include "engine/render/Material.h"

namespace fw {

class MaterialLibrary {
  public:
    MaterialLibrary() = default;
    /// Reads materialsFile (a missing file is an empty library); textureDir holds NAME.png.
    /// Throws LoadError naming the file and the entry when the file is bad.
    void load(const std::filesystem::path& materialsFile, const std::filesystem::path& textureDir);
    /// Reads definitions from JSON (file names the source in messages); throws LoadError.
    void loadJson(const nlohmann::json& doc, const std::string& file);

    /// The shared material of that name, or nullptr.
    std::shared_ptr<Material> find(std::string_view name) const;
    bool hasMaterial(std::string_view name) const { return find(name) != nullptr; }
    /// Adds (or replaces) a shared material.
    void add(std::shared_ptr<Material> m);
    std::vector<std::string> materialNames() const;

    bool hasTexture(std::string_view name) const;
    /// The picture of a texture (made or read on first use, then kept); nullptr when unknown
    /// or unreadable (why goes to problems()).
    const Image* image(std::string_view name);
    /// Adds a texture picture under a name (tests, generated content).
    void addImage(std::string name, Image image);
    /// Makes the picture of every texture recipe on a thread of its own, so that the first frame
    /// that shows them finds them made; image() takes them over, waiting if they are not ready.
    /// A picture added or made before they are taken over stays.
    void prepareImages();
    /// Problems met while reading pictures, oldest first (the renderer logs them).
    std::vector<std::string> takeProblems();

  private:
    struct Made {
        std::string name;
        Image image;
        std::string problem; // why it could not be made; empty when it was
    };
    struct Recipe {
        std::string kind;
        int size = 64;
        int count = 8;
        float scale = 8;
        std::uint32_t seed = 1;
        Color a{1, 1, 1, 1}, b{0.8f, 0.8f, 0.8f, 1};
    };
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, Recipe, std::less<>> recipes_;
    std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
    std::filesystem::path textureDir_;
    std::vector<std::string> problems_;
    std::future<std::vector<Made>> prepared_;

    static Made make(std::string_view name, const Recipe* recipe, const std::filesystem::path& png);
    void takePrepared();
};

} // namespace fw

#pragma once
// A runtime with the renderer installed headless, and helpers to build small lit scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"

struct RenderWorld {
    fw::Runtime rt{FREEWHEEL_ASSETS};
    fw::Renderer* renderer = nullptr;

    explicit RenderWorld(bool pictures = true) {
        rt.log().setEcho(false);
        rt.setHeadless(true);
        fw::registerRenderComponents(rt.classes());
        fw::RenderOptions options;
        options.headless = true;
        options.pictures = pictures;
        renderer = &fw::installRenderer(rt, options);
    }

    /// A plain material of one colour in the library.
    void addMaterial(const std::string& name, const fw::Color& c) {
        auto m = std::make_shared<fw::Material>(name);
        m->setColor(c);
        renderer->materials().add(m);
    }

    fw::Camera& camera(const fw::Vec3& position = {0, 0, -10}, const fw::Vec3& euler = {0, 0, 0}) {
        fw::GameObject& o = rt.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        auto* c = o.addComponent<fw::Camera>();
        c->fog = false;
        return *c;
    }

    fw::DirectionalLight& sun(const fw::Vec3& euler = {50, 30, 0}) {
        fw::GameObject& o = rt.createObject("Sun");
        o.transform().setEulerAngles(euler);
        return *o.addComponent<fw::DirectionalLight>();
    }

    fw::MeshRenderer& shape(const std::string& name, const std::string& mesh, const std::string& material,
                            const fw::Vec3& position, const fw::Vec3& scale = {1, 1, 1}) {
        fw::GameObject& o = rt.createObject(name);
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        auto* r = o.addComponent<fw::MeshRenderer>();
        r->mesh.name = mesh;
        r->setMaterial(material);
        return *r;
    }

    /// The current frame as a picture.
    fw::Image shot() {
        fw::Image img;
        if (!renderer->capture(img)) ADD_FAILURE() << "no picture";
        return img;
    }
};

/// Tests that draw: each gets a fresh world, and is skipped where no GL context can be made.
class RenderShot : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!w.renderer->openContext())
            GTEST_SKIP() << "no OpenGL 3.3 context (SDL offscreen driver, EGL) here";
    }
    RenderWorld w;
};

/// The pixel at x, y counted from the bottom left, as the engine's screen coordinates are.
inline fw::Color pixel(const fw::Image& img, int x, int y) {
    return img.at(x, img.height - 1 - y);
}

inline float brightness(const fw::Color& c) {
    return (c.r + c.g + c.b) / 3;
}

inline float difference(const fw::Color& a, const fw::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

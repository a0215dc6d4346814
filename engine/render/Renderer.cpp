/*
 * Draws the current scene into a window or an offscreen target, adds the UI, and hands the result
 * to the display or reads it back as a picture. The GL side lives in one Gpu object that
 * openContext() builds and closeContext() tears down; while gpu_ is null, settings still work and
 * nothing is drawn. render() runs drawFrame(), present() and pace() in that order, while capture()
 * and timedFrame() call drawFrame() on their own, without presenting. Window events, settings and
 * the list of mesh renderers only change state, which the next drawFrame() reads afresh.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VignetteGrading.h"
#include "engine/render/detail/FrameView.h"
#include "engine/render/detail/PostChain.h"
#include "engine/render/detail/SceneDrawer.h"
#include "engine/render/detail/ShaderSources.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"

namespace fw {
namespace {

// Seconds and nanoseconds are joined into one figure: 2 s and 500000 ns give 2000.5. The result
// counts from the clock's own start, so timedFrame() uses differences of two readings.
double cpuMilliseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// How long the window's size must stay unchanged by the player before render() stores it in the
// preferences.
constexpr double kDragSettleSeconds = 0.5;
constexpr int kPaceWithoutDisplay = 60; // frames a second of a window that cannot draw

// A steady clock, so that a change of the system's time cannot upset the pacing or the settling of
// a drag. Its zero point is arbitrary: just differences mean something.
double wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

} // namespace

// Everything that needs the GL context. The context is the first member, so it is destroyed last,
// after the objects made in it.
struct Renderer::Gpu {
    GlContext context;
    ShaderSources shaders;
    SceneDrawer scene;
    PostChain post;
    Draw2D draw2d;
    int maxSamples = 0;
};

// A window opens its context at once, and so does a headless run that wants a picture of every
// frame. Other headless runs wait until capture(), timedFrame() or softwareRasterizer() asks. A
// failure does not throw: openContext() logs it and the object stays usable without drawing.
Renderer::Renderer(Runtime& rt, RenderOptions options)
    : rt_(rt), options_(std::move(options)), materials_(std::make_unique<MaterialLibrary>()),
      meshes_(std::make_unique<MeshLibrary>()) {
    if (!options_.headless || (options_.pictures && options_.everyFrame)) openContext();
}

Renderer::~Renderer() {
    closeContext();
}

// ---- window and context --------------------------------------------------------------------

bool Renderer::openContext() {
    if (gpu_) return true;
    // A failure is remembered for good, so that later calls neither try again nor repeat the log
    // line.
    if (contextFailed_) return false;
    // Built in a local and moved to gpu_ at the very end, so hasContext() cannot report a
    // half-built state.
    auto gpu = std::make_unique<Gpu>();
    const Screen& screen = rt_.screen();
    // The context is asked for at least 16 pixels a side, whatever the screen record says.
    if (!gpu->context.open(options_.headless, std::max(16, screen.width), std::max(16, screen.height),
                           options_.title)) {
        contextFailed_ = true;
        rt_.log().write("Render: " + gpu->context.error() + "; nothing will be drawn");
        return false;
    }
    std::string error;
    // The order matters: both init() calls compile from the sources that load() has just read, and
    // the first step to fail skips the rest and leaves its reason in error.
    if (!gpu->shaders.load(rt_.assets().path("shaders"), error) ||
        !gpu->scene.init(gpu->context.aliveToken(), gpu->shaders, error) ||
        !gpu->post.init(gpu->shaders, error)) {
        // The GL objects made so far go here, while the context still exists; the local Gpu is
        // destroyed on return.
        gpu->scene.release();
        gpu->post.release();
        contextFailed_ = true;
        rt_.log().write("Render: " + error);
        return false;
    }
    // drawFrame() holds the quality level's sample count to this limit.
    glGetIntegerv(GL_MAX_SAMPLES, &gpu->maxSamples);
    // Asked only while the answer is unknown, so a value fixed by setSoftwareRasterizer() outlives
    // the opening of a context.
    if (software_ < 0) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        software_ = renderer.find("llvmpipe") != std::string::npos ||
                    renderer.find("softpipe") != std::string::npos ||
                    renderer.find("SwiftShader") != std::string::npos ||
                    renderer.find("Software") != std::string::npos;
    }
    gpu->draw2d.setContext(gpu->context.aliveToken(), gpu->shaders);
    // Fullscreen may have been switched on before there was a window; setFullscreen() then only
    // recorded it, and it takes effect here.
    if (!options_.headless && rt_.screen().fullscreen) gpu->context.setFullscreen(true);
    // Moving the pointer leaves the Gpu object where it is, so the address of shaders that
    // SceneDrawer::init() keeps stays valid.
    gpu_ = std::move(gpu);
    return true;
}

bool Renderer::hasContext() const {
    return gpu_ != nullptr;
}

void Renderer::closeContext() {
    // A drag that has not settled yet is stored now, before the early return, since no later frame
    // will do it.
    if (draggedTo_) keepWindowSize(*draggedTo_);
    if (!gpu_) return;
    // Every GL object goes while the context still exists.
    gpu_->draw2d.releaseGpu();
    gpu_->scene.release();
    gpu_->post.release();
    gpu_->context.close();
    gpu_.reset();
    // The next context has not been asked about vsync yet; the empty value makes pace() ask it.
    vsyncAsked_.reset();
}

bool Renderer::handleWindowEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        rt_.device().quit();
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            rt_.screen().width = std::max(1, e.window.data1);
            rt_.screen().height = std::max(1, e.window.data2);
            // RESIZED comes from outside (the player, the window manager), never from fullscreen's own.
            if (e.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen()) {
                // Every such event restarts the settling time, so of a long drag only the last
                // size reaches the preferences, through render() or closeContext().
                draggedTo_ = WindowSize{rt_.screen().width, rt_.screen().height};
                draggedAt_ = wallSeconds();
            }
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            rt_.device().quit();
            return true;
        }
        return false;
    case SDL_KEYDOWN: {
        const bool altEnter = (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                              (e.key.keysym.mod & KMOD_ALT);
        if (e.key.keysym.sym == SDLK_F11 || altEnter) {
            // Key repeats are swallowed without effect; otherwise holding the key down would flip
            // the window back and forth.
            if (!e.key.repeat) setFullscreen(!fullscreen());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The screen record changes even without a window, and openContext() applies it later. Headless
// runs keep just the record.
void Renderer::setFullscreen(bool on) {
    rt_.screen().fullscreen = on;
    if (gpu_ && !options_.headless) gpu_->context.setFullscreen(on);
}

bool Renderer::fullscreen() const {
    return rt_.screen().fullscreen;
}

void Renderer::setWindowSize(WindowSize size) {
    if (size.width <= 0 || size.height <= 0) return;
    // Stored before the window is resized; this also drops a pending drag, which would otherwise
    // overwrite the chosen size later.
    keepWindowSize(size);
    if (gpu_ && !options_.headless) gpu_->context.resize(size.width, size.height);
}

// Without a context the display's area is unknown and an empty value is passed on.
std::vector<WindowSize> Renderer::offeredWindowSizes() const {
    return fw::offeredWindowSizes(gpu_ ? gpu_->context.displayArea() : std::nullopt);
}

void Renderer::keepWindowSize(WindowSize size) {
    draggedTo_.reset();
    Preferences& prefs = rt_.prefs();
    // An unchanged size leaves the preferences untouched.
    if (prefs.getInt(kWindowWidthKey) == size.width && prefs.getInt(kWindowHeightKey) == size.height) return;
    prefs.setInt(kWindowWidthKey, size.width);
    prefs.setInt(kWindowHeightKey, size.height);
}

// ---- settings ------------------------------------------------------------------------------

void Renderer::setQualityLevel(int level) {
    // Needs at least one level: with an empty list the upper bound would lie below the lower one,
    // which std::clamp does not allow.
    quality_.level = std::clamp(level, 0, static_cast<int>(quality_.levels.size()) - 1);
}

// Zero or less in either value makes renderWidth() and renderHeight() fall back to the window's
// size. The window itself keeps its size here; only its fullscreen state may change.
void Renderer::setResolution(int width, int height, bool fullscreen) {
    quality_.renderWidth = std::max(0, width);
    quality_.renderHeight = std::max(0, height);
    if (!options_.headless && fullscreen != this->fullscreen()) setFullscreen(fullscreen);
}

// The asked width counts only when both sides are set, and it cannot exceed the window's. With
// 1280x720 asked for, a 1920x1080 window is drawn at 1280x720 and stretched, while an 800x600
// window is drawn at 800x600.
int Renderer::renderWidth() const {
    const int w = std::max(1, rt_.screen().width);
    return quality_.renderWidth > 0 && quality_.renderHeight > 0 ? std::min(quality_.renderWidth, w) : w;
}

int Renderer::renderHeight() const {
    const int h = std::max(1, rt_.screen().height);
    return quality_.renderWidth > 0 && quality_.renderHeight > 0 ? std::min(quality_.renderHeight, h) : h;
}

// May open the context as a side effect, because the driver's name is the only way to find out.
// While the answer is unknown, also after a failed opening, it returns false.
bool Renderer::softwareRasterizer() {
    if (software_ < 0 && (!options_.headless || options_.pictures)) openContext();
    return software_ > 0;
}

ScreenOrientation Renderer::orientation() const {
    // An orientation that was set wins until it is cleared. Otherwise the screen's shape decides,
    // and a square screen counts as landscape.
    if (orientationSet_) return orientation_;
    return rt_.screen().height > rt_.screen().width ? ScreenOrientation::Portrait
                                                    : ScreenOrientation::LandscapeLeft;
}

void Renderer::setOrientation(ScreenOrientation o) {
    orientation_ = o;
    orientationSet_ = true;
}

std::shared_ptr<Material> Renderer::material(std::string_view name) const {
    return materials_->find(name);
}

// listedAt_ is believed only when that slot really holds this renderer, so a stale index does no
// harm and adding twice changes nothing.
void Renderer::addRenderer(MeshRenderer* r) {
    if (r->listedAt_ < renderers_.size() && renderers_[r->listedAt_] == r) return;
    r->listedAt_ = renderers_.size();
    renderers_.push_back(r);
}

// Leaves a null in the slot, so removal costs the same wherever the renderer stands. The list is
// closed up past 64 holes once they are more than half of it: a list of 100 at the 65th hole, one
// of 200 at the 101st.
void Renderer::removeRenderer(MeshRenderer* r) {
    if (r->listedAt_ >= renderers_.size() || renderers_[r->listedAt_] != r) return;
    renderers_[r->listedAt_] = nullptr;
    // A headless ride never draws: the list is closed up once it is mostly holes.
    if (++holes_ > 64 && holes_ * 2 > renderers_.size()) renderers();
}

// Closes the holes, keeps the order and renumbers listedAt_, so callers see no null entries. The
// reference is to the live list: a renderer added or removed while someone walks it changes what
// they are walking.
const std::vector<MeshRenderer*>& Renderer::renderers() {
    if (holes_ == 0) return renderers_;
    std::erase(renderers_, nullptr);
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        renderers_[i]->listedAt_ = i;
    holes_ = 0;
    return renderers_;
}

// For messages that can come up again in every frame, such as a material's problems. Each distinct
// text is kept for the renderer's lifetime.
void Renderer::logOnce(const std::string& message) {
    if (std::find(told_.begin(), told_.end(), message) != told_.end()) return;
    told_.push_back(message);
    rt_.log().write(message);
}

// ---- the frame -------------------------------------------------------------------------------

void Renderer::render(Runtime& rt) {
    if (!gpu_) {
        // A window whose context failed draws nothing; its frames still keep a pace rather than spin.
        if (!options_.headless && !options_.unpaced) {
            pacer_.setRate(kPaceWithoutDisplay);
            const double wait = pacer_.sleepAfterFrame(wallSeconds());
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        return;
    }
    // Other headless runs draw on request, through capture() or timedFrame().
    if (options_.headless && !options_.everyFrame) return;
    drawFrame(true);
    if (options_.finishEachFrame) glFinish();
    present();
    // Set once, after the first frame has been drawn and, with a window, swapped.
    if (!firstPresentedAt_) firstPresentedAt_ = std::chrono::steady_clock::now();
    if (options_.headless) return;
    pace();
    // A drag sends many sizes; the one it ends on is kept.
    if (draggedTo_ && wallSeconds() - draggedAt_ > kDragSettleSeconds) keepWindowSize(*draggedTo_);
}

void Renderer::drawFrame(bool inARow) {
    Gpu& g = *gpu_;
    const int ww = std::max(1, rt_.screen().width), wh = std::max(1, rt_.screen().height);
    if (options_.headless) {
        // No window event reports a size change here, so the offscreen surface is compared with
        // the screen record in every frame.
        int dw = 0, dh = 0;
        g.context.drawableSize(dw, dh);
        if (dw != ww || dh != wh) g.context.resize(ww, wh);
    }
    const int rw = renderWidth(), rh = renderHeight();
    Camera* camera = Camera::main(rt_);
    DirectionalLight* light = DirectionalLight::main(rt_);
    // The projection keeps the window's shape; a smaller rendering resolution is stretched back.
    const FrameView view = makeFrameView(camera, light, static_cast<float>(ww) / static_cast<float>(wh));
    const QualityLevel& level = quality_.current();
    const bool hdr = quality_.hdr && camera && camera->allowHDR;

    // Cleared per frame; the shadow pass and the scene then add to the same counters.
    stats_ = {};
    for (const std::string& p : materials_->takeProblems())
        logOnce("Render: " + p);
    // Must come before collect(), which fits the shadow map's view only when a map exists and
    // needs its size for that. Size 0 frees the maps.
    g.scene.prepareShadowMap(view.shadows ? level.shadowMapSize : 0, level.shadowTaps > 1);
    g.scene.collect(renderers(), *meshes_, *materials_, view, level, stats_);
    // A level that asks for 4 samples gets 2 on a card that offers 2. One sample is the same as
    // none and becomes 0, the value the branches below test.
    int samples = std::min(level.msaaSamples, g.maxSamples);
    if (samples <= 1) samples = 0;

    PostSettings post;
    // Multisampling already smooths the edges, so the filter stands in only where there are no
    // samples.
    post.fxaa = level.fxaa && samples == 0;
    post.finish.toneMap = hdr;
    if (camera) {
        if (auto* b = camera->gameObject().getComponent<Bloom>(); b && b->isRunning()) {
            post.bloom = true;
            post.bloomThreshold = b->threshold;
            post.bloomKnee = b->softKnee;
            post.bloomIntensity = b->intensity;
            post.bloomRadius = b->radius;
        }
        if (auto* v = camera->gameObject().getComponent<VignetteGrading>(); v && v->isRunning()) {
            post.finish.grade = true;
            post.finish.exposure = v->exposure;
            post.finish.contrast = v->contrast;
            post.finish.saturation = v->saturation;
            post.finish.tint = v->tint;
            post.finish.vignette = v->vignette;
            post.finish.vignetteSmoothness = v->vignetteSmoothness;
        }
    }

    // Headless pictures stay in a framebuffer of our own; a window shows its default one.
    const unsigned target = options_.headless ? g.post.presentTarget(ww, wh) : 0;
    // Draws the casters that collect() picked, and has to finish before drawScene() decides which
    // shadow map to read.
    g.scene.drawShadows(stats_);
    // The UI is laid out while the scene is drawn, so that its dims can join the last pass.
    auto drawUi = [&] {
        g.draw2d.begin(ww, wh, true);
        if (uiPass_) uiPass_(g.draw2d);
    };
    const bool scaled = rw != ww || rh != wh;
    // These two need neighbouring pixels of the finished scene, so they cannot be done by the
    // scene's own shaders.
    const bool effects = post.bloom || post.fxaa;
    // Only a headless picture's own target has a depth buffer to draw the scene straight into.
    const bool straight = !scaled && options_.headless;
    if (effects || (samples == 0 && !straight)) {
        // One last pass writes every window pixel: the scene scaled up with its effects and the
        // UI's dims. The colour finish comes after the effects; without them it is done by the
        // scene's shaders, at the lower resolution, which shade fewer pixels than the window has.
        const SceneFormat format = sceneFormat(effects && hdr, software_ > 0);
        g.post.beginScene(rw, rh, format, samples, view.background);
        SceneOutput out{nullptr, format.halfRange(), format.glFormat == GL_RGBA8};
        if (!effects) out.finish = &post.finish;
        g.scene.drawScene(view, level, out, rw, rh, inARow, stats_);
        // The scene's shaders have already applied the finish; clearing it keeps the last pass
        // from applying it twice.
        if (!effects) post.finish = ColorFinish{};
        drawUi();
        // Taken after the UI has been laid out and before the last pass that paints it.
        post.cover = g.draw2d.takeCover();
        g.post.finish(post, target, ww, wh);
    } else if (samples == 0) {
        // Nothing to do after the scene: its shaders finish the colours straight into the target.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, ww, wh);
        // glClear obeys the depth mask, so writing must be on first. The colour is not cleared,
        // because drawScene() fills the pixels no mesh covers.
        glDepthMask(GL_TRUE);
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        g.scene.drawScene(view, level, SceneOutput{&post.finish}, ww, wh, inARow, stats_);
        drawUi();
    } else {
        // Multisampled edges: the driver resolves and scales the finished scene.
        g.post.beginScene(rw, rh, sceneFormat(false, software_ > 0), samples, view.background);
        g.scene.drawScene(view, level, SceneOutput{&post.finish}, rw, rh, inARow, stats_);
        drawUi();
        // Comes before the flush below, so that the UI is drawn at the window's size and not
        // scaled with the scene.
        g.post.present(target, ww, wh);
    }
    // The UI goes last in all three branches, over the finished picture.
    g.draw2d.flush();
}

void Renderer::present() {
    if (gpu_ && !options_.headless) gpu_->context.swap();
}

void Renderer::pace() {
    const bool followDisplay = !options_.unpaced && quality_.targetFrameRate == Quality::kFollowDisplay;
    // vsyncAsked_ starts empty, which differs from both answers, so the first frame always asks.
    // After that the driver is asked again only when the setting changes.
    if (vsyncAsked_ != followDisplay) {
        vsyncAsked_ = followDisplay;
        // Where the driver cannot wait for the display, the renderer paces to its refresh rate.
        vsyncOn_ = gpu_->context.setVsync(followDisplay) && followDisplay;
        pacer_.restart();
    }
    // Stands after the vsync request, so that an unpaced run also has waiting for the display
    // switched off.
    if (options_.unpaced) return;
    int rate = quality_.targetFrameRate;
    if (followDisplay) {
        const int refresh = gpu_->context.refreshRate();
        // With vsync the swap itself waits, so the pacer gets 0. Without it a 144 Hz display gives
        // 144, and an unknown rate gives 60.
        rate = vsyncOn_ ? 0 : refresh > 0 ? refresh : 60;
    }
    pacer_.setRate(rate);
    const double wait = pacer_.sleepAfterFrame(wallSeconds());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// ---- pictures --------------------------------------------------------------------------------

bool Renderer::capture(Image& out) {
    if (!openContext()) return false;
    // A picture on its own: its shadows must belong to this moment and not to the frame before.
    drawFrame(false);
    const int w = std::max(1, rt_.screen().width), h = std::max(1, rt_.screen().height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (options_.headless) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->post.presentTarget(w, h));
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        // Nothing has been swapped since drawFrame(), so the picture is still in the back buffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    // Rows are packed without padding, to match the width times four bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        rt_.log().write("Render: the picture could not be read back");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(pixels.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Of three rows, output row 0 comes from GL's row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y) // GL's rows start at the bottom
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y),
                    pixels.data() + row * static_cast<std::size_t>(h - 1 - y), row);
    // Blending may leave other values in the alpha channel; the picture is made fully opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

bool Renderer::saveScreenshot(const std::string& path) {
    Image img;
    if (!capture(img)) {
        rt_.log().write("Render: no screenshot written to " + path + ": there is no graphics context");
        return false;
    }
    std::string why;
    if (!writePng(path, img, &why)) {
        rt_.log().write("Render: no screenshot: " + why);
        return false;
    }
    return true;
}

// Draws without presenting or pacing, so neither is in the figures. Without a context it returns
// zeros. Process time adds up all threads: four threads busy for 5 ms each give about 20 in cpuMs
// but 5 in wallMs.
FrameTiming Renderer::timedFrame() {
    FrameTiming t;
    if (!openContext()) return t;
    // Read after the context is open, so that opening it is not counted.
    const double c0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID),
                 t0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double w0 = wallSeconds();
    drawFrame(true);
    // Waits until the drawing is done; otherwise only the handing over of commands would be timed.
    glFinish();
    t.cpuMs = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    t.threadCpuMs = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    t.wallMs = (wallSeconds() - w0) * 1e3;
    return t;
}

} // namespace fw

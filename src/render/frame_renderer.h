#pragma once
// Draws each frame at its end, after every script and system has had its turn (the last step of
// the frame order in runtime.h): the cameras that draw into target textures first, then the
// screen's cameras in depth order, then the UI on top. Between frames it can draw the scene as it
// stands again, at any size (a large screenshot, a window uncovered while the game is paused).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime.h"
#include "render/font.h"
#include "render/render_scale.h"
#include "render/render_target.h"
#include "render/scene_renderer.h"
#include "render/texture_library.h"
#include "render/ui_renderer.h"

namespace gw::render {

class FrameRenderer final : public FrameSystem {
public:
    // Null with a reason when the GPU cannot run the renderer's shaders. A missing font is no
    // failure: texts are then left out, and the reason is logged.
    static std::unique_ptr<FrameRenderer> create(const std::filesystem::path& contentRoot, std::string& error);
    ~FrameRenderer() override;

    int order() const override { return 950; }  // after the audio (900), before screen capture (1000)
    void endFrame() override;

    void setScreenSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Into `framebuffer` (0: the window) of width x height pixels; scale enlarges the UI's layout
    // (a screenshot at twice the window's size draws with 2).
    void drawFrame(unsigned framebuffer, int width, int height, float scale);

    // How the scene's surfaces are lit (PerPixel or PerVertex); see lighting_quality.h.
    void setLighting(LightingQuality quality) { scene_->setLighting(quality); }
    LightingQuality lighting() const { return scene_->lighting(); }

    // How large the 3D scene is drawn against the window (the UI is always drawn whole); see
    // render_scale.h. Resolved: not automatic.
    void setRenderScale(const RenderScale& scale) { renderScale_ = scale; }
    const RenderScale& renderScale() const { return renderScale_; }
    // The size the screen's cameras draw at, for a window of width x height.
    void sceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const;
    // The factor of the render scale for a picture of width x height (the window's, when it has one).
    float sceneFactor(int width, int height) const;

    bool hasFont() const { return font_ != nullptr; }
    const Font* font() const { return font_.get(); }  // the current language's, with its fallbacks
    long long framesDrawn() const { return framesDrawn_; }
    // The scene's draw calls in the frame before the one being drawn, every camera's (benchmarks).
    size_t drawCallsLastFrame() const { return scene_->drawCallsLastFrame(); }
    TextureLibrary& textures() { return *textures_; }

private:
    FrameRenderer() = default;
    void followLanguage();

    std::unique_ptr<TextureLibrary> textures_;
    std::unique_ptr<Font> font_;
    std::filesystem::path contentRoot_;
    std::string fontLanguage_;
    bool fontLooked_ = false;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    RenderScale renderScale_{.automatic = false, .factor = 1, .pixelBudget = 0};
    std::unique_ptr<RenderTarget> sceneTarget_;  // the scene's smaller picture, when it is drawn smaller
    bool sceneTargetRefused_ = false;
    int width_ = 0, height_ = 0;
    long long framesDrawn_ = 0;
};

}  // namespace gw::render

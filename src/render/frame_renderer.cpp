#include "render/frame_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/render_data/camera.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "render/font_locator.h"

namespace gw::render {

namespace fs = std::filesystem;

namespace {

constexpr int defaultTargetSize = 512;

// A camera's target texture is as large as the UI image that shows it (or a default square).
void targetSize(const Camera& camera, const std::vector<UiDrawItem>& items, int& w, int& h) {
    w = h = defaultTargetSize;
    for (const UiDrawItem& item : items)
        for (const UiImage* image : item.object->getComponents<UiImage>())
            if (image->enabled() && image->sprite == camera.targetTexture) {
                w = std::clamp(int(std::lround(item.pixels.width)), 64, 2048);
                h = std::clamp(int(std::lround(item.pixels.height)), 64, 2048);
                return;
            }
}

}  // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::create(const std::filesystem::path& contentRoot, std::string& error) {
    auto r = std::unique_ptr<FrameRenderer>(new FrameRenderer());
    r->textures_ = std::make_unique<TextureLibrary>(contentRoot);

    r->contentRoot_ = contentRoot;
    r->followLanguage();
    if (!(r->scene_ = SceneRenderer::create(*r->textures_, error))) return nullptr;
    if (!(r->ui_ = UiRenderer::create(*r->textures_, r->font_.get(), error))) return nullptr;
    return r;
}

FrameRenderer::~FrameRenderer() = default;

// The font follows the language: each language's texts are drawn with a font that has all their
// letters. The language is read, never set, here (English until the game has chosen one).
void FrameRenderer::followLanguage() {
    Runtime* rt = Runtime::current();
    const Localization* localization = rt ? rt->service<Localization>() : nullptr;
    std::string language = localization ? localization->language() : "English";
    if (fontLooked_ && language == fontLanguage_) return;
    fontLooked_ = true;
    fontLanguage_ = language;
    auto tableOf = [&](const std::string& name) {
        if (localization) return localization->tableFile(name);
        std::string file = name;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return contentRoot_ / "strings" / (file + ".json");
    };
    // The other languages' letters too: their names, in a language picker, are in their own.
    std::vector<FontNeed> others;
    for (const std::string& other : Localization::languages())
        if (other != language) others.push_back(fontNeedOf(other, tableOf(other)));
    FontChoice choice = findFont(defaultFontSearch(contentRoot_), fontNeedOf(language, tableOf(language)), others);
    if (choice.file.empty()) {
        Log::warning("render: " + choice.note);
        return;
    }
    std::string why;
    bool opened = false;
    if (font_) {
        opened = font_->replaceWith(choice.file, choice.faceIndex, why);
    } else if ((font_ = Font::open(choice.file, why, choice.faceIndex))) {
        opened = true;
    }
    for (const FontFile& extra : choice.fallbacks) {
        std::string fallbackWhy;
        if (opened && !font_->addFallback(extra.file, extra.faceIndex, fallbackWhy))
            Log::warning("render: " + fallbackWhy);
    }
    if (!opened)
        Log::warning("render: " + why +
                     (font_ ? "; the font stays " + font_->file().string() : "; texts are not drawn"));
    else if (choice.coversTexts)
        Log::info("render: font " + choice.file.string() + " for " + language);
    else
        Log::warning("render: " + choice.note);
}

void FrameRenderer::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void FrameRenderer::endFrame() {
    drawFrame(0, width_, height_, 1);
    ++framesDrawn_;
}

float FrameRenderer::sceneFactor(int width, int height) const {
    // The factor follows the window, not the picture: a screenshot at twice the window's size shows
    // the scene as the player sees it, only larger.
    return renderScale_.at(width_ > 0 ? width_ : width, height_ > 0 ? height_ : height);
}

void FrameRenderer::sceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const {
    float f = sceneFactor(width, height);
    sceneWidth = f < 1 ? std::clamp(int(std::lround(float(width) * f)), 1, width) : width;
    sceneHeight = f < 1 ? std::clamp(int(std::lround(float(height) * f)), 1, height) : height;
}

void FrameRenderer::drawFrame(unsigned framebuffer, int width, int height, float scale) {
    if (width <= 0 || height <= 0) return;
    followLanguage();
    UiSystem& ui = UiSystem::get();
    std::vector<UiDrawItem> items = ui.drawList();
    std::vector<Camera*> cameras = Camera::allCameras();
    scene_->gather();

    // The scene's cameras draw at the render scale, those into a target texture (a minimap) too.
    float factor = sceneFactor(width, height);
    for (Camera* c : cameras) {
        if (c->targetTexture.empty()) continue;
        int tw, th;
        targetSize(*c, items, tw, th);
        if (factor < 1) {
            tw = std::max(16, int(std::lround(float(tw) * factor)));
            th = std::max(16, int(std::lround(float(th) * factor)));
        }
        RenderTarget* target = textures_->cameraTarget(c->targetTexture, tw, th);
        if (!target) continue;
        target->bind();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene_->drawCamera(*c, SceneRenderer::viewportOf(*c, tw, th));
    }

    // The screen's cameras into the scene's smaller picture when it is drawn smaller, stretched over
    // the window after; the UI over it at the window's size.
    int sw, sh;
    sceneSize(width, height, sw, sh);
    bool smaller = sw != width || sh != height;
    if (smaller && (!sceneTarget_ || sceneTarget_->width() != sw || sceneTarget_->height() != sh)) {
        sceneTarget_.reset();
        std::string why;
        if (!(sceneTarget_ = RenderTarget::create(sw, sh, why)) && !sceneTargetRefused_) {
            sceneTargetRefused_ = true;
            Log::warning("render: the scene is drawn at the window's size: " + why);
        }
    }
    if (smaller && !sceneTarget_) sw = width, sh = height, smaller = false;
    glBindFramebuffer(GL_FRAMEBUFFER, smaller ? sceneTarget_->framebuffer() : framebuffer);
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.05f, 0.05f, 0.06f, 1);  // what no camera covers
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cameras)
        if (c->targetTexture.empty()) scene_->drawCamera(*c, SceneRenderer::viewportOf(*c, sw, sh));
    // A dialogue's dimming over the whole screen goes into the smaller picture, before it is stretched.
    std::optional<UiVeil> veil;
    if (smaller && (veil = ui_->findVeil(items, width, height, scale))) ui_->drawVeil(veil->color, sw, sh);
    if (smaller) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    }

    ui_->draw(items, ui.screenSize(), width, height, scale, veil);
}

}  // namespace gw::render

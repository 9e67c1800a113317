/*
 * Resolves picture names to GPU textures and remembers each answer, failures included, so that
 * later frames only search maps. A name is first confined to its folder, then load fetches the
 * file through a cache keyed by path; a material without a file gets a shared pattern, a sprite
 * gets null. Camera targets live in a map of their own and are remade when their size changes.
 * reported_ keeps one failure from being logged every frame.
 */
#include "render/texture_library.h"

#include "platform/content_path.h"
#include "platform/log.h"
#include "render/png_file.h"
#include "render/procedural_texture.h"

namespace gw::render {

namespace fs = std::filesystem;

TextureLibrary::TextureLibrary(fs::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

const Texture* TextureLibrary::load(const fs::path& file, bool mipmaps) {
    std::string key = file.string();
    if (auto it = files_.find(key); it != files_.end()) return it->second.get();
    std::unique_ptr<Texture> texture;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        ImageRgba image;
        std::string error;
        if (readPng(file, image, error))
            texture = Texture::fromImage(image, Texture::Wrap::Repeat, mipmaps);
        else if (reported_.insert(key).second)
            Log::error("render: " + error + "; a stand-in is drawn instead");
    }
    // A failed load is stored as null too, so it is not tried again. The mipmaps choice of a
    // path's first load stays with it.
    return (files_[key] = std::move(texture)).get();
}

std::optional<fs::path> TextureLibrary::confined(const char* folder, const std::string& name) {
    std::string why;
    auto file = contentFile(contentRoot_ / folder, name, ".png", why);
    // The folder is part of the key, so one bad name is reported once for textures and once for
    // sprites.
    if (!file && reported_.insert(std::string(folder) + ":" + name).second)
        Log::error(std::string("render: the picture \"") + name + "\" is not looked for (" + why + "; names stay inside " +
                   folder + "/); a stand-in is drawn instead");
    return file;
}

const Texture& TextureLibrary::materialTexture(const std::string& name) {
    if (auto known = materialsByName_.find(name); known != materialsByName_.end()) return *known->second;
    const Texture* texture = nullptr;
    if (!name.empty())
        if (auto file = confined("textures", name)) texture = load(*file, true);
    if (!texture) {
        int pattern = int(patternFor(name));
        auto& slot = patterns_[pattern];
        if (!slot) slot = Texture::fromImage(makePatternTexture(TexturePattern(pattern)));
        texture = slot.get();
    }
    // The plain pointer stays valid because filled entries of files_ and patterns_ are not
    // replaced or erased.
    materialsByName_.emplace(name, texture);
    return *texture;
}

const Texture* TextureLibrary::spriteTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto known = spritesByName_.find(name); known != spritesByName_.end()) return known->second;
    auto file = confined("sprites", name);
    const Texture* texture = file ? load(*file, false) : nullptr;
    spritesByName_.emplace(name, texture);
    return texture;
}

RenderTarget* TextureLibrary::cameraTarget(const std::string& name, int width, int height) {
    auto& slot = targets_[name];
    if (!slot || slot->width() != width || slot->height() != height) {
        std::string error;
        // Assigning destroys the old target, so callers must not keep its pointer across a change
        // of size. A failure leaves null, and the next call tries again.
        slot = RenderTarget::create(width, height, error);
        if (!slot && reported_.insert("target:" + name).second)
            Log::error("render: the camera picture \"" + name + "\" cannot be made: " + error);
    }
    return slot.get();
}

const RenderTarget* TextureLibrary::findCameraTarget(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? nullptr : it->second.get();
}

}  // namespace gw::render

#pragma once
// The pictures materials and UI images name, made on first use: a PNG file from the content
// folder (textures/NAME.png for materials, sprites/NAME.png for UI images, never outside those
// folders, see content_path.h) when there is one,
// otherwise a stand-in (a pattern for a texture; UI images fall back to shapes, see ui_shapes.h).
// Cameras with a target texture register their offscreen pictures here under that name, so an
// image of the same name shows what the camera sees (the minimap, the forklift's fork view).
// A name is looked up on disk once; the content does not change while the game runs.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "render/render_target.h"
#include "render/texture.h"

namespace gw::render {

class TextureLibrary {
public:
    explicit TextureLibrary(std::filesystem::path contentRoot);

    // Never null: a missing file gives the stand-in pattern.
    const Texture& materialTexture(const std::string& name);
    // A sprite's picture from its file; null when there is none (the image is drawn as a shape).
    const Texture* spriteTexture(const std::string& name);

    // The offscreen picture a camera draws into, made or resized to this size.
    RenderTarget* cameraTarget(const std::string& name, int width, int height);
    // The camera picture of that name; null when no camera draws one.
    const RenderTarget* findCameraTarget(const std::string& name) const;

private:
    const Texture* load(const std::filesystem::path& file, bool mipmaps);
    // The file a name stands for in that folder; nothing (logged once) for a name that would leave it.
    std::optional<std::filesystem::path> confined(const char* folder, const std::string& name);

    std::filesystem::path contentRoot_;
    std::map<std::string, std::unique_ptr<Texture>> files_;  // by path; null: no such file (or unreadable)
    // What each name came to, so that a frame asks the file system nothing: resolving a name inside
    // its folder takes a dozen system calls, and every drawn part and image names its picture.
    std::map<std::string, const Texture*, std::less<>> materialsByName_, spritesByName_;
    std::map<int, std::unique_ptr<Texture>> patterns_;
    std::map<std::string, std::unique_ptr<RenderTarget>> targets_;
    std::set<std::string> reported_;
};

}  // namespace gw::render

#pragma once
// PNG files in and out: screenshots, textures and sprites from the content folder, and the tests
// that look at screenshots.
#include <filesystem>
#include <string>

#include "render/image_rgba.h"

namespace gw::render {

// False with a reason (naming the file) when the file cannot be read or is no PNG.
bool readPng(const std::filesystem::path& file, ImageRgba& out, std::string& error);
// False with a reason when the file cannot be written; an empty image is refused.
bool writePng(const std::filesystem::path& file, const ImageRgba& image, std::string& error);

}  // namespace gw::render

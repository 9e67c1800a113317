#include "render/png_file.h"

#include <png.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <system_error>

namespace gw::render {

bool readPng(const std::filesystem::path& file, ImageRgba& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = file.string() + ": not a readable PNG (" + image.message + ")";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    ImageRgba result(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        error = file.string() + ": damaged PNG (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    out = std::move(result);
    return true;
}

bool writePng(const std::filesystem::path& file, const ImageRgba& picture, std::string& error) {
    if (picture.empty() || picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4) {
        error = file.string() + ": nothing to write (the picture is empty)";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only a file is ever replaced: a device, folder or pipe of that name is left alone.
    fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = file.string() + ": cannot be written (it exists and is not a regular file)";
        return false;
    }
    // libpng removes the file it was writing when a write fails: it writes to a file of its own
    // beside the target, which takes the target's place only once complete.
    static std::atomic<unsigned> serial{0};
    fs::path partial = file;
    partial += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, partial.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
        error = file.string() + ": cannot be written (" + image.message + ")";
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, file, ec);
    if (ec) {
        error = file.string() + ": cannot be written (" + ec.message() + ")";
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace gw::render

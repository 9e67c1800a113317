/*
 * Uploads pictures into 2D GL textures that live as long as their Texture object. fromImage fills
 * its texture at once, whereas greyscale only reserves one-channel storage, which replaceGreyscale
 * fills later at the same size. Each of these calls leaves its texture bound to GL_TEXTURE_2D on
 * the active unit, so a current GL context is needed and the earlier binding is lost.
 */
#include "render/texture.h"

#include <GL/glcorearb.h>

namespace gw::render {

std::unique_ptr<Texture> Texture::fromImage(const ImageRgba& image, Wrap wrap, bool mipmaps) {
    auto t = std::unique_ptr<Texture>(new Texture());
    t->width_ = image.width;
    t->height_ = image.height;
    glGenTextures(1, &t->id_);
    glBindTexture(GL_TEXTURE_2D, t->id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    GLint w = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter reads mipmaps, and without them the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

std::unique_ptr<Texture> Texture::greyscale(int width, int height) {
    auto t = std::unique_ptr<Texture>(new Texture());
    t->width_ = width;
    t->height_ = height;
    glGenTextures(1, &t->id_);
    glBindTexture(GL_TEXTURE_2D, t->id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return t;
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture::replaceGreyscale(const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are packed without padding. With GL's default alignment of 4, rows of 6 one-byte pixels
    // would be read 8 bytes apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void Texture::bind(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace gw::render

/*
 * Stores a material's properties in three maps, for numbers, colours and textures, each keyed by
 * property name. Readers look a name up and fall back to a default without adding an entry to
 * those maps, while setters insert or overwrite. The texture setters all go through slot(), which
 * makes the whole slot on first use, so setting one part leaves the other parts at their defaults.
 */
#include "platform/render_data/material.h"

#include "platform/log.h"

namespace gw {

// sourceName_ stays empty here, so the copy does not count as an instance until
// MaterialLibrary::instantiate() fills it in.
Material::Material(std::string name, const Material& source) : name_(std::move(name)) { copyPropertiesFrom(source); }

Color Material::color(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

void Material::setColor(std::string_view property, Color c) { colors_.insert_or_assign(std::string(property), c); }

// Setting only an offset or a scale also creates the entry, so hasTexture() then answers true
// although the texture name is empty.
TextureSlot& Material::slot(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

std::string Material::texture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second.texture;
}

void Material::setTexture(std::string_view property, std::string texture) {
    slot(property).texture = std::move(texture);
}

Vec2 Material::textureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2{0, 0} : it->second.offset;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) { slot(property).offset = offset; }

Vec2 Material::textureScale(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}

void Material::setTextureScale(std::string_view property, Vec2 scale) { slot(property).scale = scale; }

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    // insert() reports true only the first time a name goes in, which limits the warning to one
    // per property of this material.
    if (warned_.insert(std::string(property)).second)
        Log::warning("material \"" + name_ + "\" has no number property \"" + std::string(property) + "\" (reads 0)");
    return 0;
}

void Material::setFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
bool Material::hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
bool Material::hasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

// Whole maps are replaced, so a property that only this material had is gone afterwards. The
// source name and the record of warnings given stay as they were.
void Material::copyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    floats_ = other.floats_;
    colors_ = other.colors_;
    textures_ = other.textures_;
}

}  // namespace gw

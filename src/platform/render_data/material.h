#pragma once
// How a surface looks: a colour (with alpha), textures by property name with their offset and
// scale, and named numbers and colours for the shader ("_Outline", "_EmissionColor"). Materials are
// shared: every renderer that names the same material draws with the same one, so a change shows
// on all of them. A renderer that needs its own copy asks for an instance (Renderer::material()).
//
// The properties are plain data; the graphical client decides what each one does on screen.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace gw {

struct TextureSlot {
    std::string texture;  // texture name; empty for none
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    bool operator==(const TextureSlot&) const = default;
};

class Material {
public:
    static constexpr const char* mainTextureProperty = "_MainTex";
    static constexpr const char* colorProperty = "_Color";

    explicit Material(std::string name) : name_(std::move(name)) {}
    // A copy under another name, properties and all.
    Material(std::string name, const Material& source);

    const std::string& name() const { return name_; }
    // Made for one renderer, or by a script, from the library material sourceName().
    bool isInstance() const { return !sourceName_.empty(); }
    const std::string& sourceName() const { return sourceName_; }

    // "_Color"; white until set.
    Color color() const { return color(colorProperty); }
    void setColor(Color c) { setColor(colorProperty, c); }
    Color color(std::string_view property) const;
    void setColor(std::string_view property, Color c);

    // "_MainTex".
    std::string mainTexture() const { return texture(mainTextureProperty); }
    void setMainTexture(std::string texture) { setTexture(mainTextureProperty, std::move(texture)); }
    Vec2 mainTextureOffset() const { return textureOffset(mainTextureProperty); }
    void setMainTextureOffset(Vec2 offset) { setTextureOffset(mainTextureProperty, offset); }
    Vec2 mainTextureScale() const { return textureScale(mainTextureProperty); }
    void setMainTextureScale(Vec2 scale) { setTextureScale(mainTextureProperty, scale); }

    // A texture property that was never set reads as no texture, offset (0, 0) and scale (1, 1).
    std::string texture(std::string_view property) const;
    void setTexture(std::string_view property, std::string texture);
    Vec2 textureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    Vec2 textureScale(std::string_view property) const;
    void setTextureScale(std::string_view property, Vec2 scale);

    // A number property that was never set reads 0, with a warning (once per property): a name
    // misspelt in a script or a material file shows up in the log.
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float value);

    bool hasFloat(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    // Everything set so far, for the client and for tools.
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

    // Takes every property of the other material (the name stays).
    void copyPropertiesFrom(const Material& other);

private:
    friend class MaterialLibrary;
    TextureSlot& slot(std::string_view property);

    std::string name_;
    std::string sourceName_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    mutable std::set<std::string, std::less<>> warned_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace gw

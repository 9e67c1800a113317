#pragma once
// The game's materials by name. The shared ones come from materials.json in the content folder
// (read on first use, and again when the content folder changes) or are defined by code; instances are copies made for
// one renderer or by a script, kept by their owners and findable by their own names while they live, so that cloning an
// object or a `sim` line can name them too.
//
// materials.json:
//   {"materials": [{"name": "outline", "color": [1, 1, 1, 1], "mainTexture": "excavator_body",
//                   "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1],
//                   "floats": {"_Outline": 0.002}, "colors": {"_EmissionColor": [1, 0.5, 0, 1]},
//                   "textures": {"_Alpha": {"texture": "fade_mask", "offset": [0.45, 0], "scale": [1, 1]}}}]}
// A broken entry is reported with the file, its JSON path and the reason, and left out; the rest
// are kept. Texture names stay inside the content folder's textures/ (content_path.h).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render_data/material.h"

namespace gw {

class MaterialLibrary {
public:
    // A library material or a live instance; null when there is none of that name.
    static MaterialPtr find(std::string_view name);
    // The library material of that name, made (white, no textures) when there is none yet.
    static MaterialPtr define(const std::string& name);
    // A copy of the source named "source (Instance)" ("source (Instance 2)" for the next one).
    static MaterialPtr instantiate(const Material& source);

    // Adds (or refreshes in place) the materials of a file; problems are "file: /json/path: reason".
    // False when the file cannot be read or is not JSON at all.
    static bool loadFile(const std::filesystem::path& file, std::vector<std::string>& problems);
    static bool loadText(const std::string& text, const std::string& fileName, std::vector<std::string>& problems);
    // Checks a file without adding anything (`groundwork validate`): texture names are followed
    // into the textures/ folder beside it, links included.
    static void checkFile(const std::filesystem::path& file, const std::string& fileName,
                          std::vector<std::string>& problems);

    static std::vector<std::string> names();  // the library's own, sorted
    // Forgets every material; the content file is read again on next use (tests).
    static void reset();
    // materials.json in the current runtime's content folder (or the default one).
    static std::filesystem::path contentFile();
};

}  // namespace gw

// Feeds arbitrary bytes to the material library as materials.json. Nothing may crash or hang;
// every problem names the file, and what the library takes in can be found by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content_path.h"
#include "platform/render_data/material_library.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using gw::MaterialLibrary;
    if (size > 256 * 1024) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    MaterialLibrary::loadText(text, "materials.json", problems);
    for (const std::string& p : problems) check(p.rfind("materials.json: ", 0) == 0);
    // Texture names the library kept never lead out of textures/.
    for (const std::string& name : MaterialLibrary::names())
        if (auto m = MaterialLibrary::find(name)) {
            std::string texture = m->mainTexture(), why;
            check(texture.empty() || gw::isContentName(texture, why));
        }
    MaterialLibrary::reset();  // the library is process-wide: each input starts from nothing
    return 0;
}

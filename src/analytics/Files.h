#pragma once
// A development aid: finds a file name not yet taken in a folder ("shot3" when shot1.png and
// shot2.png are there). Placed in a scene it does nothing; the lookup is static.
#include <string>

#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class Files : public Script {
public:
    // The name plus the first number from 1 up whose "folder/name<number>.extension" is free, with
    // neither the folder nor the extension ("shot3"). The name and the extension must stay inside
    // the folder: one holding a path separator is refused with a logged error and gives "".
    // An empty folder means the current one.
    static std::string GetUniqueFilename(const std::string& folder, const std::string& filename,
                                         const std::string& extension);

    static void describe(Describe<Files>& d) {}
};

}  // namespace gw

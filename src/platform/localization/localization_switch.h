#pragma once
// The scene's handle on the localization: scripts hold one and give it the language by name
// ("Spanish"); `sim` and scene events reach it the same way.
#include <string>

#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

class LocalizationSwitch final : public Component {
public:
    std::string language() const;
    // An unknown name is a logged error and the language stays.
    void setLanguage(std::string name);

    static void describe(Describe<LocalizationSwitch>& d);
};

}  // namespace gw

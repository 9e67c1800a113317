#pragma once
// What the loading screen shows while a scene loads: a line of text, a progress bar that fills,
// and a small excavator picture that drives along the bar to its end position.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace gw {

class loadingContainer : public Script {
public:
    Ref<UiText> loadingText;
    Ref<UiImage> progressBar;  // filled image; its fill runs 0 .. 1
    Ref<UiRect> excavatorToMove;
    Vec3 excavatorEndValue;                               // anchored position the picture drives to
    std::vector<std::string> levelTransitionLoadingText;  // shown one per second while a level loads

    static void describe(Describe<loadingContainer>& d);
};

}  // namespace gw

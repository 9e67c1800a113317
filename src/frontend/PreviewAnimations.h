#pragma once
// Machine previews on the menu: each is a cutscene that films with the menu's camera. Showing one
// hides the menu's canvas and shows the skip canvas until the cutscene's end or a skip.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class CutscenePlayer;

class PreviewAnimations : public Script {
public:
    std::vector<Ref<CutscenePlayer>> playabledirector;
    Ref<GameObject> baseCamera;
    Ref<GameObject> mainCanvas, skipCanvas;
    int num = 0;  // the preview shown last

    void start() override;
    void ShowAnimation(int animation);
    void Skip();

    static void describe(Describe<PreviewAnimations>& d);

private:
    CutscenePlayer* preview(int index) const;
};

}  // namespace gw

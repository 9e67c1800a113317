#pragma once
// Hides the guide arrows once a cutscene says so: every frame, when the cutscene objective's
// pointer-removal flag is set, `arrows` is switched off.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "world/CutsceneObjective.h"

namespace gw {

class remove_arrowpointers : public Script {
public:
    Ref<GameObject> arrows;
    Ref<CutsceneObjective> aro;

    void start() override;
    void update() override;

    static void describe(Describe<remove_arrowpointers>& d);
};

}  // namespace gw

#pragma once
// A chain of checkpoints with the scene's direction arrow pointing at the next one. Each
// checkpoint's trigger counts the pass and switches the following checkpoint on; the chain does
// not hide any checkpoint itself (all but the first start switched off in the scene).
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class checkPointsManager : public Script {
public:
    Ref<Transform> checkPointsParent;
    int counter = 0;  // passes so far
    std::vector<Ref<Transform>> checkPointsArray;
    int totalCheckpoints = 0;
    // The scene's direction arrow (a lookAtArrow); its `target` is set by name.
    Ref<Script> arrow;

    void start() override;
    void changeCheckPoint(int counter);

    static void describe(Describe<checkPointsManager>& d);

private:
    void pointArrowAt(Transform* checkpoint);
};

}  // namespace gw

#pragma once
// A skipped road-works task: every piece or patch under `parts` that the machine has not reached
// yet reacts as if it had (the old road breaks, the patches are laid or rolled), so that the level
// goes on from where the finished task would have left it. Bound to a task's skip in the scene.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class roadWorksTaskSkip : public Script {
public:
    Ref<GameObject> parts;  // the parent of the pieces or patches

    void breakUpRoad();
    void layPatches();
    void rollPatches();

    static void describe(Describe<roadWorksTaskSkip>& d);

private:
    template <class Part, class Reaction>
    void reactAll(const char* what, Reaction react);
};

}  // namespace gw

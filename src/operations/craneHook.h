#pragma once
// The hook of a crane without physics. It hangs at the end of its crane's rope (the rope
// controller's, or a rope mesh whose scale is its length), takes hold of a load it is let down onto
// and carries it rigidly, so a load never swings off. A load lowered onto something after it has
// been lifted clear is set down there and may be taken up again; the set-down place of the task
// lets go of it for good (`releaseLoad`, wired to the place's event).
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class Rope;

class craneHook : public Script {
public:
    Ref<Rope> rope;                         // the mobile crane's rope controller
    Ref<Transform> ropeScale;               // the tower crane's rope: its local scale y is its length
    float hangBelow = 0.3f;                 // metres from the rope's end down to the hook's origin
    std::string loadTagName = "craneLoad";  // what the hook takes hold of
    float touchGap = 0.06f;                 // metres under a carried load that count as resting on something
    Ref<GameObject> hookedLoad;             // the load on the hook, if any

    void lateUpdate() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;

    void releaseLoad();  // the load has arrived: let go and never take it again
    void setDown();      // let go where it rests; it may be taken up again

    // Where the rope's end is now, in world space.
    Vec3 ropeEnd() const;

    static void describe(Describe<craneHook>& d);

private:
    void hang();
    void carry();
    bool loadRests() const;
    void letGo();

    Vec3 loadOffset_;      // the load's place in the hook's axes
    Quat loadTurn_;        // and its turn
    bool lifted_ = false;  // the load has been clear of everything since it was taken
    float lastHeight_ = 0;
    std::vector<Ref<GameObject>> delivered_;
};

}  // namespace gw

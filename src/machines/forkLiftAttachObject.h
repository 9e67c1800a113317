#pragma once
// Sits on the forklift's forks and tells the forklift controller, by message, while the forks
// touch a load (1) and when they leave it (2).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class forkLiftAttachObject : public Script {
public:
    static constexpr const char* loadTag = "objectToLift";

    Ref<GameObject> forkLiftController;  // the object carrying the forklift controller

    void onCollisionStay(Collision& collision) override;
    void onCollisionExit(Collision& collision) override;

    static void describe(Describe<forkLiftAttachObject>& d);

private:
    void report(const Collision& collision, int value);
};

}  // namespace gw

#pragma once
// Sits on a load the forklift may take. An assigner load makes itself the forklift controller's
// load when it touches an object with the assigner tag (the forks), with a release height of its
// own, so that one forklift can carry several loads in turn.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class forkLiftOperation : public Script {
public:
    static constexpr float assignedReleaseHeight = 0.2f;

    Ref<GameObject> forkliftController;  // the object carrying the forklift controller
    bool isObjectAssigner = false;
    std::string objectAssignerTag;

    void awake() override;
    void onDestroy() override;
    void onCollisionEnter(Collision& collision) override;

    void engineHasStarted();

    static void describe(Describe<forkLiftOperation>& d);
};

}  // namespace gw

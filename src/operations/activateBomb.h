#pragma once
// A place the worker walks to with its hands busy (the detonator, the last charge): on every
// entry of a collider with the tag it switches its objects on and off, and the worker kneels into
// its fitting animation.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class activateBomb : public Script {
public:
    std::string tagToDetect;
    bool isObjectsToActivate = false;
    std::vector<Ref<GameObject>> objectsToActivate;
    bool isObjectsToDeactivate = false;
    std::vector<Ref<GameObject>> objectsToDeactivate;
    Ref<GameObject> character;  // carries the animator

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<activateBomb>& d);
};

}  // namespace gw

#pragma once
// The wheelbarrow's stop zone: while the barrow stands inside, a base picture shows and its fill
// grows with the seconds inside; past 0.3 s the zone fires, once per scene: the next objective and
// its scene objects show, the current objective hides and the scene event is raised.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class UiImage;

class wheelBarrowObjectsActivatorDeactivator : public Script {
public:
    Ref<GameObject> toActivateObjective, toDeactivateObjective, fadeInImage, baseImage;
    std::vector<Ref<GameObject>> toActivateSceneObjects;
    Ref<UiImage> toFillImage;
    float timer = 0;
    bool callOnce = false;  // the zone has fired
    SceneEvent eventToCall;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<wheelBarrowObjectsActivatorDeactivator>& d);

private:
    void setFill(float amount) const;
};

}  // namespace gw

#pragma once
// The parent of the old road's pieces: counts the pieces broken on its bar and raises the task's
// event once the count reaches the total (and again for every piece past it).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class UiImage;

class roadManager : public Script {
public:
    float totalObjects = 0;
    Ref<GameObject> baseImage;
    Ref<UiImage> imageToShowProgress;
    SceneEvent taskCompleteEvent;
    float counter = 0;

    void increamentCount();

    static void describe(Describe<roadManager>& d);
};

}  // namespace gw

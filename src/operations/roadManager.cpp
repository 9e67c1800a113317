/*
 * Keeps the running count of broken pieces, showing the bar's object at the first call and filling
 * the bar by the share reached.
 */
#include "operations/roadManager.h"

#include "platform/ui/ui_image.h"

namespace gw {

void roadManager::increamentCount() {
    if (baseImage && !baseImage->activeSelf()) baseImage->setActive(true);
    counter += 1;
    // The count is a float, so 3 of 12 fills 0.25; a total of 0 shows a full bar instead of
    // dividing.
    if (UiImage* image = imageToShowProgress.get())
        image->setFillAmount(totalObjects > 0 ? counter / totalObjects : 1.0f);
    if (counter >= totalObjects) taskCompleteEvent.invoke();
}

void roadManager::describe(Describe<roadManager>& d) {
    using S = roadManager;
    d.field("totalObjects", &S::totalObjects);
    d.field("baseImage", &S::baseImage);
    d.field("imageToShowProgress", &S::imageToShowProgress);
    d.field("taskCompleteEvent", &S::taskCompleteEvent);
    d.field("counter", &S::counter);
    d.method("increamentCount", &S::increamentCount);
}

GW_REGISTER(roadManager);

}  // namespace gw

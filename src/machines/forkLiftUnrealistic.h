#pragma once
// The kinematic forklift: a driven truck whose forks slide straight up and down the mast while a
// button is held, without physics. A pick-up zone on the forks takes a load and locks the truck
// where it stands (`disableForkLiftCamera`) until the forks have been raised to the top; a drop
// zone takes the load off again. While the forks are worked and nothing is loaded, a camera on
// the forks shows their view in a panel on the screen.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class forkLiftUnrealistic : public Script {
public:
    Ref<GameObject> forkLift;  // the truck, with its physics body and car physics controller
    Ref<Transform> forks;
    float operationSpeed = 0;                      // local units a second
    float forkUpperLimit = 0, forkLowerLimit = 0;  // local y
    Ref<GameObject> vehicleButtons;                // the driving controls; the level's own when not set
    Ref<GameObject> renderCanvas;                  // the panel that shows the fork camera's picture
    Ref<GameObject> renderCamera;                  // the camera on the forks, drawing into a texture
    static inline bool forkLiftLoaded = false;     // a load is on the forks (class-wide)
    SceneEvent onLocked, onUnlocked;
    bool playerNeedsSomething = false;
    int buttonPressedValue = 0;  // 1 lower, 0 raise
    bool carLocked = false;

    void awake() override;
    void update() override;

    void startOperation(int value);
    void stopOperation();
    void disableForkLiftCamera();
    void ShowCameraForklift();
    void HideCameraForklift();

    static void describe(Describe<forkLiftUnrealistic>& d);

private:
    void unlockCar();
    void showDrivingControls(bool on);
    bool loadedProperty() const { return forkLiftLoaded; }
    void setLoadedProperty(bool on) { forkLiftLoaded = on; }
};

}  // namespace gw

#pragma once
// A parking bay that clears the level: the tagged collider must stand inside for 5 seconds (for
// reverse parking, facing the bay's own direction, less than 45 degrees off). From 5 seconds after
// the start the bay's sign shows, once a second, whether a vehicle is parked in it. A vehicle
// refused for facing the wrong way is told so: the wrong-side notice shows until it drives out.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class FinalDestinationCheck : public Script {
public:
    Ref<GameObject> parkingSign;
    bool reverseParking = false;
    bool startTimer = false;  // a vehicle is parked inside
    float timer = 0;
    std::vector<Ref<GameObject>> upDownCubes;  // bay markers, hidden once the vehicle is in
    std::string desiredTag;
    Ref<GameControllerScript> gameManagerScript;
    Ref<GameObject> wrongSideNotice;  // optional

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void CheckParking();

    static void describe(Describe<FinalDestinationCheck>& d);

protected:
    static constexpr float parkSeconds = 5;
    // The vehicle has stood in the bay for parkSeconds.
    virtual void parked();
};

}  // namespace gw

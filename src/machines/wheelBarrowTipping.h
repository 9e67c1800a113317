#pragma once
// What the wheelbarrow controllers share: the tray tipping while its button is held, and the
// wheelbarrow's body, which coasts to a stop and freezes some seconds after the tip ends.
#include "platform/ref.h"
#include "platform/routine.h"

namespace gw {

class GameObject;

namespace machine {

// While `state` is 1 (the tip is held) and the tray stands below 7 degrees about x, the tray eases
// each frame towards 8 degrees. `onceLog` is written when it starts, `everyFrameLog` each frame
// it eases (either may be null).
Routine tipTray(Ref<GameObject> tray, const int& state, const char* onceLog, const char* everyFrameLog);

// The physics body on the wheelbarrow; missing ones are passed over.
void setVehicleKinematic(const Ref<GameObject>& vehicle, bool on);
void setVehicleDrag(const Ref<GameObject>& vehicle, float drag);

// The coast after a tip: the wheelbarrow is set down, so its drag goes up and nobody pushes it:
// its car controller's drive is off until the coast ends. Driven against the coasting drag, the
// full push of the front wheels at full lock would roll a wheelbarrow onto its side.
struct Coast {
    bool on = false;
    bool drive = false;    // a car controller's drive was taken off
    float keptTorque = 0;  // and this was it
};
void startCoast(const Ref<GameObject>& vehicle, Coast& coast);
// Back to the rolling drag, with the drive back. Outside a coast it does nothing.
void endCoast(const Ref<GameObject>& vehicle, Coast& coast);

inline constexpr float coastingDrag = 5;
inline constexpr float rollingDrag = 0.05f;

}  // namespace machine
}  // namespace gw

#pragma once
// The task hub's dump-truck objects and state.
#include <vector>

#include "platform/field_codec.h"
#include "platform/ref.h"

namespace gw {

struct dumperTruckFuntionality {
    std::vector<Ref<GameObject>> crushPileInDumperTruck;        // the material pieces in the bed
    std::vector<Ref<GameObject>> dumperTruckControllerButtons;  // bed up and down, shown in the dumping area
    Ref<GameObject> dumperTruckPile;                            // tilts with the bed command
    Ref<GameObject> dumperTruckParticleSystem;
    int dumperTruckButtonPressedValue = 0;  // 1 while the bed goes up, 2 after the down command
    bool makeCrushPileOnGroundParentNull = false;
    bool updateInfoPanel = false;  // refresh the task panel when the dump is done

    static void describe(RecordDescribe<dumperTruckFuntionality>& d);
};

}  // namespace gw

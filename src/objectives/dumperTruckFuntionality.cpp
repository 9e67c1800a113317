/*
 * Lists the dump-truck record's fields by name: its objects, the bed command and two flags. It
 * holds no behaviour; the values are read and changed elsewhere.
 */
#include "objectives/dumperTruckFuntionality.h"

namespace gw {

void dumperTruckFuntionality::describe(RecordDescribe<dumperTruckFuntionality>& d) {
    // The strings are separate from the identifiers, so renaming the type or a member does not
    // change the name given here.
    d.name("dumperTruckFuntionality");
    d.field("crushPileInDumperTruck", &dumperTruckFuntionality::crushPileInDumperTruck);
    d.field("dumperTruckControllerButtons", &dumperTruckFuntionality::dumperTruckControllerButtons);
    d.field("dumperTruckPile", &dumperTruckFuntionality::dumperTruckPile);
    d.field("dumperTruckParticleSystem", &dumperTruckFuntionality::dumperTruckParticleSystem);
    d.field("dumperTruckButtonPressedValue", &dumperTruckFuntionality::dumperTruckButtonPressedValue);
    d.field("makeCrushPileOnGroundParentNull", &dumperTruckFuntionality::makeCrushPileOnGroundParentNull);
    d.field("updateInfoPanel", &dumperTruckFuntionality::updateInfoPanel);
}

}  // namespace gw

/*
 * Lists the excavator record's object references by name. bucketIsFull is left out: it is static,
 * one value shared by every record.
 */
#include "objectives/excavatorFunctionality.h"

namespace gw {

void excavatorFunctionality::describe(RecordDescribe<excavatorFunctionality>& d) {
    d.name("excavatorFunctionality");
    d.field("crushPileExcavatorBucket", &excavatorFunctionality::crushPileExcavatorBucket);
    d.field("crushPileToInstantiate", &excavatorFunctionality::crushPileToInstantiate);
    d.field("crushPileInstantiationPoint", &excavatorFunctionality::crushPileInstantiationPoint);
    d.field("excavatorParticleSystem", &excavatorFunctionality::excavatorParticleSystem);
}

}  // namespace gw

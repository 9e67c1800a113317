#pragma once
// The task hub's excavator objects: the load shown in the bucket and the pile dropped from it.
#include "platform/field_codec.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace gw {

struct excavatorFunctionality {
    Ref<GameObject> crushPileExcavatorBucket;  // the load shown in the bucket
    Ref<GameObject> crushPileToInstantiate;    // template of the pile dropped from the bucket
    Ref<Transform> crushPileInstantiationPoint;
    Ref<GameObject> excavatorParticleSystem;

    // The bucket holds material. Set by the digging zones, cleared when the bucket is emptied and
    // when a hub is created.
    static inline bool bucketIsFull = false;

    static void describe(RecordDescribe<excavatorFunctionality>& d);
};

}  // namespace gw

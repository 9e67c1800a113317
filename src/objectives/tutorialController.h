#pragma once
// The tutorial scene's controller. For now it only carries the two class-wide events the machine
// controllers listen to: one asks them to forget which buttons were used (the lesson starts over),
// the other to drop their subscriptions (the tutorial is being left). The lessons themselves come
// later.
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class tutorialController : public Script {
public:
    using emptyListEventHandler = ClassEvent<>;
    using unsubscribeTutorialEventHandler = ClassEvent<>;

    static emptyListEventHandler emptyListEventPublisher;
    static unsubscribeTutorialEventHandler unsubscribeTutorialEventPublisher;

    static void describe(Describe<tutorialController>& d);
};

}  // namespace gw

#pragma once
// A lot the bulldozer clears: each tagged piece of debris pushed out of it is counted, and a piece
// pushed back in is taken off the count again (and counts anew when it leaves). The zone's progress
// display comes up when the player's machine drives into a lot that is not clear yet.
#include "operations/materialCountingZone.h"

namespace gw {

class bullDozerCleaningProcess : public materialCountingZone {
public:
    static constexpr const char* playerTag = "Player";

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<bullDozerCleaningProcess>& d);

protected:
    float fillAfterCounting() const override { return progress(); }

private:
    void takeBack(GameObject& piece);
    void showDisplay();
};

}  // namespace gw

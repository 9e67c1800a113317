#pragma once
// On a protected object beside a digging site: when the excavator's bucket knocks it, the level's
// warning banner tells the player to keep off, and each knock hides the banner two seconds later.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class displayWarning : public Script {
public:
    static constexpr float shownFor = 2;
    static constexpr const char* warningText = "warning.excavator_damage";  // the text key

    Ref<GameControllerScript> gameManager;  // found when first enabled unless the scene sets it

    void start() override;
    void onCollisionEnter(Collision& collision) override;
    void deactiveWarning();

    static void describe(Describe<displayWarning>& d);

private:
    GameObject* banner(int element) const;
};

}  // namespace gw

#pragma once
// Pieces the ambient-world scripts share: the bobbing clip of the guide markers and the tag tests
// of the trigger-driven feedback.
#include <string>

#include "common/support.h"
#include "platform/animation/animation.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/script.h"

namespace gw::world {

inline constexpr const char* playerTag = "Player";
inline constexpr const char* playerColliderTag = "playerCollider";

// The marker's "UpDownAnim" clip of its own clip player, at a quarter of its speed.
inline void playUpDownAnim(Script& marker) {
    constexpr const char* clip = "UpDownAnim";
    Animation* animation = marker.getComponent<Animation>();
    if (!animation) {
        Log::error(support::where(marker) + "the object has no Animation to play \"" + clip + "\"");
        return;
    }
    if (animation->play(clip)) animation->setSpeed(clip, 0.25f);  // an unknown clip is logged by the player
}

}  // namespace gw::world

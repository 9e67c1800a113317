#pragma once
// What the road-works scripts share: the class-wide patch counters that start over with every
// level, and the reveal offset of the fade materials.
#include "platform/game_object.h"
#include "platform/render_data/material.h"
#include "platform/scene.h"

namespace gw::roadWorks {

// The texture whose offset x the fade materials read as how much of the surface is still to show.
inline constexpr const char* revealProperty = "_Alpha";

// A counter shared by every patch of a kind. It belongs to the scene that last touched it: a patch
// made in another scene (the next level, or the same one loaded again) starts it at 0, while
// patches switched on later in the same level keep counting.
struct LevelCounter {
    float value = 0;
    int sceneHandle = 0;

    void claim(const GameObject& by) {
        const Scene* scene = by.scene();
        int handle = scene ? scene->handle() : 0;
        if (handle == sceneHandle) return;
        sceneHandle = handle;
        value = 0;
    }
};

inline float revealOffset(const MaterialPtr& m) { return m ? m->textureOffset(revealProperty).x : 0.0f; }
inline void setRevealOffset(const MaterialPtr& m, float x) {
    if (m) m->setTextureOffset(revealProperty, Vec2{x, 0});
}

}  // namespace gw::roadWorks

#pragma once
// Where sound goes. The engine keeps the time of every voice itself (what plays, for how long,
// from where), so a headless run needs no output at all: the null backend ignores everything.
// The graphical client installs a backend of its own that turns voices into real sound.
#include <string>

#include "platform/math.h"

namespace gw {

struct AudioVoice {
    long long id = 0;
    std::string clip;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;        // the source's volume (times the one-shot's scale), before the listener's
    float pitch = 1;         // the source's playback speed
    float spatialBlend = 0;  // 0: flat, as music; 1: fully placed in the world
    float minDistance = 1;   // full volume up to this distance from the listener
    float maxDistance = 500;
    Vec3 position;
    double startedAt = 0;  // game seconds
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void startVoice(const AudioVoice& voice) {}
    virtual void updateVoice(const AudioVoice& voice) {}  // once per frame while it plays
    virtual void stopVoice(long long id) {}
    virtual void setListener(Vec3 position, Quat rotation, float volume) {}
};

class NullAudioBackend final : public AudioBackend {};

}  // namespace gw

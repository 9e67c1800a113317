/*
 * Declared clips live in one process-wide map keyed by name, which AudioClips fills and searches
 * and playLength consults for clips that carry no length.
 */
#include "platform/audio/audio_clip.h"

#include <map>

#include "platform/log.h"

namespace gw {

namespace {
std::map<std::string, AudioClip, std::less<>>& registry() {
    static std::map<std::string, AudioClip, std::less<>> clips;
    return clips;
}
}  // namespace

// A clip's own length of 1.2 wins over a declared one. With length 0 the declared length is used,
// and that may itself be 0, which AudioSource refuses to play.
float AudioClip::playLength() const {
    if (length > 0) return length;
    if (auto declared = AudioClips::find(name)) return declared->length;
    return 0;
}

void AudioClip::describe(RecordDescribe<AudioClip>& d) {
    d.name("AudioClip");
    d.field("name", &AudioClip::name);
    d.field("length", &AudioClip::length);
}

bool AudioClips::declare(const AudioClip& clip, std::string_view where) {
    std::string at = where.empty() ? std::string() : " (" + std::string(where) + ")";
    if (clip.name.empty()) {
        Log::error("audio: a clip needs a name" + at);
        return false;
    }
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(clip.length >= 0)) {
        Log::error("audio: clip \"" + clip.name + "\" has a negative length" + at);
        return false;
    }
    // A later declaration of the same name replaces the earlier one.
    registry()[clip.name] = clip;
    return true;
}

std::optional<AudioClip> AudioClips::find(std::string_view name) {
    auto it = registry().find(name);
    if (it == registry().end()) return std::nullopt;
    return it->second;
}

std::vector<AudioClip> AudioClips::all() {
    std::vector<AudioClip> out;
    for (auto& [n, c] : registry()) out.push_back(c);
    return out;
}

void AudioClips::clear() { registry().clear(); }

}  // namespace gw

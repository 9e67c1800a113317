#pragma once
// A sound by name, with its length in seconds. Scene files write a clip as a record,
// {"name": "horn", "length": 1.2}; a clip given by name alone ({"name": "horn"}) takes its length
// from the clips declared so far (an AudioClipLibrary in the scene, or AudioClips::declare).
// A clip with an empty name is no clip at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_codec.h"

namespace gw {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds; 0: look the name up in the declared clips

    bool empty() const { return name.empty(); }
    // The length to play for: its own, else the declared clip's, else 0.
    float playLength() const;
    bool operator==(const AudioClip&) const = default;

    static void describe(RecordDescribe<AudioClip>& d);
};

// Every clip the game knows by name, for the clips that scene data names without a length and for
// the client that loads the sound files.
class AudioClips {
public:
    // Declares (or re-declares) a clip. A clip without a name or with a negative length is a
    // logged error, naming `where`, and is not declared.
    static bool declare(const AudioClip& clip, std::string_view where = {});
    static std::optional<AudioClip> find(std::string_view name);
    static std::vector<AudioClip> all();
    static void clear();
};

}  // namespace gw

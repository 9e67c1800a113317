#include "render/sound_bank.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/content_path.h"
#include "platform/log.h"
#include "render/ui_shapes.h"

namespace gw::render {

namespace fs = std::filesystem;

namespace {

constexpr float twoPi = 2 * 3.14159265358979f;

bool any(const std::vector<std::string>& words, std::initializer_list<const char*> names) {
    for (const auto& w : words)
        for (const char* n : names)
            if (w == n) return true;
    return false;
}

// Rises over `attack` seconds and falls over the last `release` seconds of `length`.
float envelope(float t, float length, float attack, float release) {
    // Both ramps are linear and are multiplied, which avoids clicks at the ends. With an attack of
    // 0.02 s, t = 0.01 gives a = 0.5; a zero attack or release leaves that side at 1 instead of
    // dividing by zero.
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    float r = release > 0 ? std::min(1.0f, std::max(0.0f, (length - t) / release)) : 1.0f;
    return a * r;
}

std::vector<float> engineHum(int rate) {
    // One second that loops without a seam: every frequency makes whole cycles in it.
    std::vector<float> s(static_cast<size_t>(rate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        float v = 0;
        // Six harmonics of 55 Hz, each divided by its number. A base such as 55.5 Hz would not
        // finish its cycle in the second and would jump at the seam.
        for (int h = 1; h <= 6; ++h) v += std::sin(twoPi * 55.0f * float(h) * t) / float(h);
        float throb = 0.75f + 0.25f * std::sin(twoPi * 6.0f * t);
        s[i] = 0.32f * v * throb;
    }
    return s;
}

std::vector<float> horn(int rate, float seconds) {
    // Zero or less means 0.8 s; the clamp bounds the buffer whatever length is declared: 8 gives
    // 5, 0.05 gives 0.15.
    seconds = std::clamp(seconds > 0 ? seconds : 0.8f, 0.15f, 5.0f);
    std::vector<float> s(size_t(float(rate) * seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        float v = 0;
        for (float f : {392.0f, 494.0f})  // two reeds a major third apart
            for (int h = 1; h <= 5; h += 2) v += std::sin(twoPi * f * float(h) * t) / float(h);
        s[i] = 0.3f * v * envelope(t, seconds, 0.02f, 0.06f);
    }
    return s;
}

// Two sines mixed 70 to 30 under an exponential fall. The click's decay of 70 over 0.06 s leaves
// exp(-4.2), about 1.5 % of the level, for the last 5 ms ramp to take to zero.
std::vector<float> decayingTone(int rate, float seconds, float f1, float f2, float decay, float gain) {
    std::vector<float> s(size_t(float(rate) * seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        s[i] = gain * std::exp(-t * decay) * (0.7f * std::sin(twoPi * f1 * t) + 0.3f * std::sin(twoPi * f2 * t)) *
               envelope(t, seconds, 0.001f, 0.005f);
    }
    return s;
}

std::vector<float> jingle(int rate) {
    // Up the major chord, then the chord held.
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    const float step = 0.16f, hold = 0.8f;
    float length = step * 4 + hold;
    std::vector<float> s(size_t(float(rate) * length), 0.0f);
    // Notes are added to the buffer, so overlapping ones mix; the test against s.size() stops a
    // note at the buffer's end.
    auto tone = [&](float f, float start, float dur, float gain) {
        for (size_t i = size_t(start * float(rate)); i < s.size() && float(i) / float(rate) < start + dur; ++i) {
            float t = float(i) / float(rate) - start;
            float v = std::sin(twoPi * f * t) + 0.3f * std::sin(twoPi * 2 * f * t);
            s[i] += gain * v * std::exp(-t * 2.5f) * envelope(t, dur, 0.005f, 0.05f);
        }
    };
    // Each note lasts 0.24 s but the next starts after 0.16 s, so neighbours overlap by 0.08 s.
    for (int n = 0; n < 4; ++n) tone(notes[n], step * float(n), step * 1.5f, 0.3f);
    for (int n = 0; n < 3; ++n) tone(notes[n + 1], step * 4, hold, 0.18f);
    return s;
}

std::vector<float> hydraulic(int rate) {
    // One second that loops without a seam: a pump's whine over its pulse, and oil hiss.
    std::vector<float> s(static_cast<size_t>(rate));
    uint32_t noise = 12345;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give values from -0.5 to just under 0.5.
        float hiss = (float(noise >> 8) / float(1 << 24) - 0.5f);
        // These tones and the 20 Hz pulse all close within the second; the hiss jumps at every
        // sample anyway, so its ends need no matching.
        float whine =
            std::sin(twoPi * 330.0f * t) + 0.5f * std::sin(twoPi * 660.0f * t) + 0.25f * std::sin(twoPi * 990.0f * t);
        float pulse = 0.8f + 0.2f * std::sin(twoPi * 20.0f * t);
        s[i] = 0.12f * whine * pulse + 0.08f * hiss;
    }
    return s;
}

std::vector<float> tipRumble(int rate) {
    // Earth and stones sliding off: low noise that swells and dies away over 1.4 s.
    const float length = 1.4f;
    std::vector<float> s(size_t(float(rate) * length));
    uint32_t noise = 777;
    float low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(rate);
        noise = noise * 1664525u + 1013904223u;
        float white = float(noise >> 8) / float(1 << 24) - 0.5f;
        // The factor applies per sample, so the cut-off in hertz rises with the sample rate.
        low += (white - low) * 0.06f;                    // a one-pole low-pass: a rumble, not a hiss
        float grit = (noise & 0x3ff) < 3 ? 0.6f : 0.0f;  // a stone now and then
        s[i] = (2.2f * low + 0.2f * grit * white) * envelope(t, length, 0.15f, 0.9f);
    }
    return s;
}

std::vector<float> musicLoop(int rate) {
    // Eight bars of a steady work-site groove that loops without a seam: bass on the beat, a
    // chord on the off-beat, a short melody over them; 110 beats a minute.
    const float beat = 60.0f / 110.0f;
    const int beats = 32;
    // 32 beats last about 17.45 s. The latest note ends at beat 31.9, so none is cut off at the
    // seam.
    const float length = beat * float(beats);
    std::vector<float> s(size_t(float(rate) * length), 0.0f);
    const float roots[] = {110.0f, 110.0f, 146.83f, 130.81f, 110.0f, 98.0f, 130.81f, 146.83f};  // A A D C A G C D
    const float melody[] = {440, 523.25f, 587.33f, 659.25f, 587.33f, 523.25f, 440, 392};
    auto add = [&](float f, float start, float dur, float gain, int harmonics) {
        size_t from = size_t(start * float(rate)), to = std::min(s.size(), size_t((start + dur) * float(rate)));
        for (size_t i = from; i < to; ++i) {
            float t = float(i) / float(rate) - start;
            float v = 0;
            for (int h = 1; h <= harmonics; ++h) v += std::sin(twoPi * f * float(h) * t) / float(h);
            s[i] += gain * v * envelope(t, dur, 0.01f, dur * 0.5f);
        }
    };
    for (int b = 0; b < beats; ++b) {
        // One root per bar of four beats: 32 beats use exactly the eight roots, and more beats
        // would read past the array.
        float root = roots[b / 4];
        add(root, beat * float(b), beat * 0.9f, 0.16f, 3);
        add(root * 2.0f, beat * (float(b) + 0.5f), beat * 0.4f, 0.05f, 2);
        add(root * 2.5198f, beat * (float(b) + 0.5f), beat * 0.4f, 0.04f, 2);  // the third above
        // A note on every second beat, so the eight notes play twice; each lasts 1.5 beats and
        // ends before the next.
        if (b % 2 == 0) add(melody[(b / 2) % 8], beat * float(b), beat * 1.5f, 0.06f, 2);
    }
    return s;
}

}  // namespace

// The first matching list wins: a name with both "engine" and "horn" hums. Words must match whole
// and in lower case, as the lists are written; a name that matches none clicks.
SoundKind soundKindFor(std::string_view clipName) {
    std::vector<std::string> words = nameWords(clipName);
    if (any(words, {"engine", "motor", "idle", "rev", "revving", "drive", "driving"})) return SoundKind::EngineHum;
    if (any(words, {"hydraulic", "hydraulics", "pump", "arm", "boom", "actuator"})) return SoundKind::Hydraulic;
    if (any(words, {"tip", "tipping", "dump", "dumping", "unload", "pour", "gravel", "sand"})) return SoundKind::Tip;
    if (any(words, {"horn", "honk", "hooter"})) return SoundKind::Horn;
    if (any(words, {"indicator", "indicators", "tick", "blinker", "blink", "ind"})) return SoundKind::Tick;
    if (any(words, {"win", "winning", "won", "clear", "cleared", "complete", "completed", "victory", "success",
                    "jingle", "cheer", "cheering", "applause", "reward"}))
        return SoundKind::Jingle;
    if (any(words, {"music", "bgm", "bg", "background", "theme", "song"})) return SoundKind::Music;
    return SoundKind::Click;
}

std::vector<float> synthesize(SoundKind kind, int rate, float seconds) {
    switch (kind) {
        case SoundKind::EngineHum:
            return engineHum(rate);
        case SoundKind::Horn:
            return horn(rate, seconds);
        case SoundKind::Click:
            return decayingTone(rate, 0.06f, 1800.0f, 3600.0f, 70.0f, 0.5f);
        case SoundKind::Tick:
            return decayingTone(rate, 0.05f, 2900.0f, 1200.0f, 110.0f, 0.45f);
        case SoundKind::Jingle:
            return jingle(rate);
        case SoundKind::Hydraulic:
            return hydraulic(rate);
        case SoundKind::Tip:
            return tipRumble(rate);
        case SoundKind::Music:
            return musicLoop(rate);
        // Neither has anything to synthesize; a File sound gets its samples in load().
        case SoundKind::Silence:
        case SoundKind::File:
            break;
    }
    return {};
}

SoundBank::SoundBank(fs::path soundsFolder, int sampleRate)
    : folder_(std::move(soundsFolder)), sampleRate_(sampleRate) {
    // sound() reads this map with [] and must not return null, so each kind soundKindFor() can
    // return needs an entry here. File is not among them.
    for (SoundKind k : {SoundKind::EngineHum, SoundKind::Horn, SoundKind::Click, SoundKind::Tick, SoundKind::Jingle,
                        SoundKind::Silence, SoundKind::Hydraulic, SoundKind::Tip, SoundKind::Music})
        standIns_[k] = std::make_shared<Sound>(Sound{k, synthesize(k, sampleRate_)});
}

std::shared_ptr<const Sound> SoundBank::load(const fs::path& file) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &length)) {
        Log::error("audio: " + file.string() + " is not a readable WAV file (" + SDL_GetError() +
                   "); a stand-in plays instead");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, sampleRate_) < 0) {
        Log::error("audio: " + file.string() + " cannot be converted (" + SDL_GetError() + ")");
        SDL_FreeWAV(data);
        return nullptr;
    }
    // SDL converts in place and the data can grow on the way (16-bit samples double in size as
    // floats), so the buffer needs len_mult times the loaded length.
    std::vector<Uint8> buffer(size_t(length) * size_t(std::max(1, cvt.len_mult)));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::error("audio: " + file.string() + " cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    auto sound = std::make_shared<Sound>();
    sound->kind = SoundKind::File;
    // Only whole floats count; leftover bytes are dropped.
    sound->samples.resize(bytes / sizeof(float));
    std::copy(buffer.data(), buffer.data() + sound->samples.size() * sizeof(float),
              reinterpret_cast<Uint8*>(sound->samples.data()));
    return sound;
}

std::shared_ptr<const Sound> SoundBank::sound(const std::string& clipName, float declaredLength) {
    // The length is in the key because a horn's samples depend on it: one clip asked for with two
    // lengths gets two entries.
    std::string key = clipName + "\n" + std::to_string(declaredLength);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    std::shared_ptr<const Sound> s;
    std::error_code ec;
    if (!clipName.empty()) {
        // Clip names come from scene data: they name files inside the sounds folder, no other.
        std::string why;
        auto file = contentFile(folder_, clipName, ".wav", why);
        if (!file)
            Log::error("audio: the clip \"" + clipName + "\" is not looked for (" + why +
                       "; names stay inside the sounds folder); a stand-in plays instead");
        else if (fs::is_regular_file(*file, ec))
            s = load(*file);
    }
    if (!s) {
        SoundKind kind = soundKindFor(clipName);
        // The horn sounds as long as the clip is said to last.
        s = kind == SoundKind::Horn && declaredLength > 0
                ? std::make_shared<Sound>(Sound{kind, synthesize(kind, sampleRate_, declaredLength)})
                : standIns_[kind];
    }
    return clips_[key] = s;
}

}  // namespace gw::render

#pragma once
// A tween set up in the scene: it moves one property of a target object (its own object unless
// another is given) between two values, and scripts or scene events play it forward, backward,
// rewind it or restart it. A sliding panel is the usual case: played forward it slides out of
// view, played backward it slides back in.
//
// With fromCurrent, the start is the property's value when the animation is first used (played or
// rewound); with relative, `to` is added to the start. Loops: 1 plays once, n plays n passes, -1
// repeats until paused; a Yoyo loop runs each second pass backward. The delay applies when a
// forward play starts from the beginning. onComplete is raised when the last forward pass ends.
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/tween/ease.h"

namespace gw {

class GameObject;

enum class TweenProperty { AnchoredPosition, LocalPosition, LocalScale, LocalEulerAngles };
inline std::span<const EnumName<TweenProperty>> enumNames(TweenProperty) {
    static constexpr EnumName<TweenProperty> names[]{{TweenProperty::AnchoredPosition, "anchoredPosition"},
                                                     {TweenProperty::LocalPosition, "localPosition"},
                                                     {TweenProperty::LocalScale, "localScale"},
                                                     {TweenProperty::LocalEulerAngles, "localEulerAngles"}};
    return names;
}

enum class TweenLoopType { Restart, Yoyo };
inline std::span<const EnumName<TweenLoopType>> enumNames(TweenLoopType) {
    static constexpr EnumName<TweenLoopType> names[]{{TweenLoopType::Restart, "restart"},
                                                     {TweenLoopType::Yoyo, "yoyo"}};
    return names;
}

class TweenAnimation final : public Component {
public:
    Ref<GameObject> target;
    TweenProperty property = TweenProperty::AnchoredPosition;
    Vec3 from;
    Vec3 to;
    bool fromCurrent = true;
    bool relative = false;
    float duration = 1;
    float delay = 0;
    Ease ease = defaultEase;
    int loops = 1;
    TweenLoopType loopType = TweenLoopType::Restart;
    bool autoPlay = false;  // plays forward when first enabled
    SceneEvent onComplete;

    void play();  // on in the direction it last went (forward at first)
    void playForward();
    void playBackward();
    void pause();
    void rewind();   // back to the start at once, stopped
    void restart();  // rewind, then play forward (with the delay)

    bool isPlaying() const { return playing_; }
    float progress() const { return position_; }  // 0 at the start, 1 at the end (of a pass)
    bool playsForward() const { return direction_ > 0; }

    // Called by the tween system once per frame while playing.
    void advance(float dt, long long frame);

    void onEnable() override;

    static void describe(Describe<TweenAnimation>& d);

private:
    GameObject* targetObject() const;
    bool capture();  // takes the start value once; false (logged) when the target cannot be moved
    void apply();
    Vec3 read() const;
    void write(Vec3 v) const;
    void startPlaying();
    void setPlaying(bool on) { on ? play() : pause(); }

    Ref<GameObject> moving_;  // the object moved, fixed when first used
    bool captured_ = false;
    bool reportedBadTarget_ = false;
    bool autoPlayed_ = false;
    Vec3 start_, end_;
    float position_ = 0;
    int direction_ = 1;
    bool playing_ = false;
    bool returning_ = false;  // in the backward half of a yoyo pass
    int passes_ = 0;
    float delayLeft_ = 0;
    long long startedInFrame_ = -1;
};

}  // namespace gw

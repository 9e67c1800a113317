#pragma once
// Guidance for lining a crane up over its work: a set of sensors (ColliderEvents), one for each
// way the machine may have to move, each paired with a tween (an arrow, a button glow). When the
// tagged machine part enters a sensor, its tween plays and the other sensors go away; when it
// leaves, the tween rewinds and the others come back. The hint to start with is played when the
// operation begins.
#include <array>
#include <span>
#include <string>

#include "platform/describe.h"
#include "platform/field_codec.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class ColliderEvents;
class TweenAnimation;

enum class MovementPosition : int {
    RotateCW = 0,
    RotateCCW = 1,
    MoveUp = 2,
    MoveDown = 3,
    MoveForward = 4,
    MoveBackward = 5,
    DoNothing = 6,
};
inline std::span<const EnumName<MovementPosition>> enumNames(MovementPosition) {
    static constexpr EnumName<MovementPosition> names[]{
        {MovementPosition::RotateCW, "RotateCW"},       {MovementPosition::RotateCCW, "RotateCCW"},
        {MovementPosition::MoveUp, "MoveUp"},           {MovementPosition::MoveDown, "MoveDown"},
        {MovementPosition::MoveForward, "MoveForward"}, {MovementPosition::MoveBackward, "MoveBackward"},
        {MovementPosition::DoNothing, "DoNothing"}};
    return names;
}

class MobileCranePositioning : public Script {
public:
    std::string tagRequired;  // the machine part the sensors react to
    MovementPosition startWithMovement = MovementPosition::DoNothing;
    bool beginOperationOnAwake = false;
    bool leftRightRotation = true;
    Ref<TweenAnimation> RotateLeft;
    Ref<ColliderEvents> RotateLeftCollider;
    Ref<TweenAnimation> RotateRight;
    Ref<ColliderEvents> RotateRightCollider;
    bool upDownMovement = true;
    Ref<TweenAnimation> MoveUp;
    Ref<ColliderEvents> MoveUpCollider;
    Ref<TweenAnimation> MoveDown;
    Ref<ColliderEvents> MoveDownCollider;
    bool forwardBackwardMovement = true;
    Ref<TweenAnimation> Expand;
    Ref<ColliderEvents> ExpandCollider;
    Ref<TweenAnimation> Contract;
    Ref<ColliderEvents> ContractCollider;
    bool isWorking = false;             // a sensor holds the machine part
    Ref<ColliderEvents> theCallingOne;  // the sensor that holds it

    void start() override;

    void StartOperation();
    void StopOperation();
    void ResetAll();
    void ToggleOnAllExcept(ColliderEvents* toKeepOpen, bool on);

    static void describe(Describe<MobileCranePositioning>& d);

private:
    struct Pair {
        bool enabled;
        TweenAnimation *first, *second;
        ColliderEvents *firstSensor, *secondSensor;
    };
    // The three pairs: left/right, up/down, expand/contract.
    std::array<Pair, 3> pairs() const;
    void wireSensors();

    bool wired_ = false;  // the sensors drive the tweens
};

}  // namespace gw

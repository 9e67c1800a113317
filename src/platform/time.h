#pragma once
// Game time of the running frame. Frame time is scaled by the time scale; at time scale 0 game
// time stands still while frames go on. Inside fixedUpdate the frame time is the fixed step.
namespace gw {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;

    // Inline and without a look-up: scripts read it every frame, thousands of times.
    static float deltaTime() { return *inFixedStep_ ? fixedDeltaTime : *deltaTime_; }
    static float unscaledDeltaTime();
    static float time();          // game seconds since start
    static float unscaledTime();  // real seconds since start
    static double timeExact();
    static double unscaledTimeExact();
    static float timeScale();
    static void setTimeScale(float scale);  // kept within 0..Clock::maximumTimeScale
    static long long frameCount();
    static bool inFixedStep();

private:
    friend class Runtime;
    // The current runtime's clock, kept pointing at it by the runtime (an idle clock when none).
    static constexpr float idleDeltaTime_ = 0;
    static constexpr bool idleInFixedStep_ = false;
    static inline const float* deltaTime_ = &idleDeltaTime_;
    static inline const bool* inFixedStep_ = &idleInFixedStep_;
};

}  // namespace gw

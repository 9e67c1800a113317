#pragma once
// Game time of the running frame. Frame time is scaled by the time scale; at time scale 0 game
// time stands still while frames go on. Inside fixedUpdate the frame time is the fixed step.
namespace gw {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;

    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();          // game seconds since start
    static float unscaledTime();  // real seconds since start
    static double timeExact();
    static double unscaledTimeExact();
    static float timeScale();
    static void setTimeScale(float scale);  // kept within 0..Clock::maximumTimeScale
    static long long frameCount();
    static bool inFixedStep();
};

}  // namespace gw

#pragma once
// A development aid: an on-screen frame-rate counter. Twice a second it measures the rate of the
// current frame and shows "FPS :60"; while the game runs at any time scale but 1 it shows "Pause".
//
// The label is a UI text on an overlay canvas of its own, made when the counter is created and
// laid out in screen pixels: a 400 x 400 box whose top-left corner is at the middle of the screen.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class UiCanvas;
class UiText;

class fps : public Script {
public:
    static constexpr const char* overlayName = "FPS overlay";
    static constexpr int fontSize = 50;
    static constexpr float labelSize = 400;
    // Above every canvas of the game's own, as a debugging overlay should be.
    static constexpr int overlaySortOrder = 1000;

    std::string label;
    float count = 0;       // frames per second at the last measurement
    Ref<UiText> guiStyle;  // the text the label is drawn with

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

    // "FPS :" and the rate rounded to a whole number, halves to the even neighbour.
    static std::string rateText(float framesPerSecond);

    static void describe(Describe<fps>& d);

private:
    Routine measureFrameRate();
    void placeLabel();

    Ref<UiCanvas> overlay_;
};

}  // namespace gw

#pragma once
// A UI button that changes its looks when pressed: one operation flips the animation
// controller's bool "isChange" (a pulsing highlight), another flips the image between two
// colours. The image and the animation controller are the button object's own.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class toggle_color : public Script {
public:
    Color color1, color2;
    bool changeColor = false;
    bool modifyColor = false;

    void color_change();  // flips changeColor and "isChange" with it
    void modify_color();  // flips modifyColor: color1 when it was set, color2 when it was not
    void reset_color();   // modifyColor off, color1
    void reset_anim();    // changeColor off, "isChange" false

    static void describe(Describe<toggle_color>& d);

private:
    void setIsChange(bool on);
    void paint(Color c);
};

}  // namespace gw

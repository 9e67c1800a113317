/*
 * Places the object each frame at its recorded start plus a sine offset. Working from the start
 * position, not the last one, keeps errors from adding up.
 */
#include "frontend/imageSlider.h"

#include <cmath>

#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

void imageSlider::start() { startPosition_ = transform().position(); }

void imageSlider::lateUpdate() {
    // With a limit of 10 and a speed of 2, s stays within -10 and 10 and repeats about every 3.14
    // seconds.
    float s = sliderLimit * std::sin(Time::time() * sliderSpeed);
    Vec3 offset = !directionH ? Vec3{0, s, 0} : directionZ ? Vec3{0, 0, s} : Vec3{s, 0, 0};
    transform().setPosition(startPosition_ + offset);
}

void imageSlider::describe(Describe<imageSlider>& d) {
    d.field("sliderLimit", &imageSlider::sliderLimit);
    d.field("sliderSpeed", &imageSlider::sliderSpeed);
    d.field("directionH", &imageSlider::directionH);
    d.field("directionV", &imageSlider::directionV);
    d.field("directionX", &imageSlider::directionX);
    d.field("directionZ", &imageSlider::directionZ);
}

GW_REGISTER(imageSlider);

}  // namespace gw

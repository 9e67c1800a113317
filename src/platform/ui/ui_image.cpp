/*
 * Keeps an image's fill share in range and lists its fields by name.
 */
#include "platform/ui/ui_image.h"

namespace gw {

void UiImage::setFillAmount(float amount) { fillAmount_ = math::clamp01(amount); }

void UiImage::describe(Describe<UiImage>& d) {
    d.field("sprite", &UiImage::sprite);
    d.field("color", &UiImage::color);
    d.field("imageType", &UiImage::imageType);
    d.field("fillMethod", &UiImage::fillMethod);
    d.field("fillOrigin", &UiImage::fillOrigin);
    // A property, so that writes by name pass through the clamp: 1.4 is stored as 1.
    d.property("fillAmount", &UiImage::fillAmount, &UiImage::setFillAmount);
    d.field("raycastTarget", &UiImage::raycastTarget);
    d.property("enabled", &Component::enabled, &Component::setEnabled);
}
GW_REGISTER(UiImage);

}  // namespace gw

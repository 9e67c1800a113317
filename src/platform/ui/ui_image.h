#pragma once
// A picture on the UI: a sprite by name, tinted by a colour. A filled image shows only the share
// fillAmount of itself (progress bars, damage meters), cut along its fill method.
#include <span>
#include <string>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline std::span<const EnumName<ImageType>> enumNames(ImageType) {
    static constexpr EnumName<ImageType> names[]{{ImageType::Simple, "simple"},
                                                 {ImageType::Sliced, "sliced"},
                                                 {ImageType::Tiled, "tiled"},
                                                 {ImageType::Filled, "filled"}};
    return names;
}

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
inline std::span<const EnumName<FillMethod>> enumNames(FillMethod) {
    static constexpr EnumName<FillMethod> names[]{{FillMethod::Horizontal, "horizontal"},
                                                  {FillMethod::Vertical, "vertical"},
                                                  {FillMethod::Radial90, "radial90"},
                                                  {FillMethod::Radial180, "radial180"},
                                                  {FillMethod::Radial360, "radial360"}};
    return names;
}

class UiImage final : public Component {
public:
    std::string sprite;
    Color color;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;         // which edge (or corner) the fill grows from, in the fill method's order
    bool raycastTarget = true;  // catches touches, so that what lies under it gets none

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // kept within 0..1

    static void describe(Describe<UiImage>& d);

private:
    float fillAmount_ = 1;
};

}  // namespace gw

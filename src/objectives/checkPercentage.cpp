/*
 * Reports progress by counting children: start() takes the number to measure against, and update()
 * compares the present count with it each frame.
 */
#include "objectives/checkPercentage.h"

#include <string>

#include "platform/ui/ui_text.h"

namespace gw {

void checkPercentage::start() {
    Transform* field = cultivationObject.get();
    totalChild = field ? float(field->childCount()) : 0;
}

// The remaining share is cut to a whole number before the subtraction, so progress rounds up: with
// 13 of 40 children left, 32.5 becomes 32 and the text reads "68%". A field reference that is no
// longer valid counts as nothing remaining and gives 100.
void checkPercentage::update() {
    Transform* field = cultivationObject.get();
    float remaining = field ? float(field->childCount()) : 0;
    // A field that started empty has nothing left to clear; without the guard 0 / 0 would give a
    // meaningless number.
    percentage = totalChild > 0 ? 100 - int(remaining / totalChild * 100) : 100;
    remainingChild = remaining;
    if (UiText* text = percentageText.get()) text->setText(std::to_string(percentage) + "%");
}

void checkPercentage::describe(Describe<checkPercentage>& d) {
    d.field("cultivationObject", &checkPercentage::cultivationObject);
    d.field("cultivationChilds", &checkPercentage::cultivationChilds);
    d.field("percentageText", &checkPercentage::percentageText);
    d.field("totalChild", &checkPercentage::totalChild);
    d.field("remainingChild", &checkPercentage::remainingChild);
    d.field("percentage", &checkPercentage::percentage);
}

GW_REGISTER(checkPercentage);

}  // namespace gw

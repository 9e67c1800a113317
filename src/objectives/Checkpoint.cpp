/*
 * Leads the player along the child checkpoints and shows how much of the route is done. start()
 * collects the children and leaves only the first active; each ChangeCheckpoint() then destroys
 * the current one, advances CPIndex and refreshes the display. CPIndex is thus both the active
 * index and the number passed, which is why it is advanced between passCurrent() and
 * showProgress().
 */
#include "objectives/Checkpoint.h"

#include <string>

#include "common/support.h"
#include "platform/audio/audio_source.h"
#include "platform/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {
constexpr float noticeSeconds = 1.5f;
}

void Checkpoint::start() {
    if (!CP_Parent) CP_Parent = &gameObject();
    CPIndex = 0;
    CPArray.clear();
    for (Transform* c : transform().children()) CPArray.push_back(c);
    totalChild = float(CPArray.size());
    for (const auto& c : CPArray) c->gameObject().setActive(false);
    if (!CPArray.empty()) CPArray[0]->gameObject().setActive(true);
}

// With four children, the first three calls take the second branch and the fourth, at index 3,
// reveals the parking spot. CPIndex is then 4 and neither branch applies. With no children neither
// applies either, so showProgress() does not divide by zero.
void Checkpoint::ChangeCheckpoint() {
    if (float(CPIndex) == totalChild - 1) {
        passCurrent();
        support::setActive(parkingSpot, true);
        ++CPIndex;
        showProgress();
    } else if (float(CPIndex) < totalChild - 1) {
        passCurrent();
        ++CPIndex;
        Transform* next = CPIndex >= 0 && size_t(CPIndex) < CPArray.size() ? CPArray[size_t(CPIndex)].get() : nullptr;
        if (next)
            next->gameObject().setActive(true);
        else
            Log::error(support::where(*this) + "checkpoint " + std::to_string(CPIndex) +
                       " is gone; the route cannot go on");
        showProgress();
    }
    // Past the last checkpoint the route is done: later calls change nothing.
}

// Destroys what CPIndex points to, so it must run before the index advances. The slot stays in
// CPArray, and later indices keep their meaning.
void Checkpoint::passCurrent() {
    if (AudioSource* sound = checkPointSound.get()) sound->play();
    if (CPIndex >= 0 && size_t(CPIndex) < CPArray.size())
        if (Transform* current = CPArray[size_t(CPIndex)].get()) destroy(&current->gameObject());
}

void Checkpoint::showProgress() {
    support::setActive(extraTimeText, true);
    invoke("hideExtraTimeText", noticeSeconds);
    remainingChild = float(CPIndex);
    // The fraction is cut off, not rounded: one of three gives 33, three of three give 100. The
    // bar uses this whole number too, so a fillValue of 0.01 sets it to 0.33.
    percentage = int(float(CPIndex) / totalChild * 100);
    if (UiText* text = percentageText.get()) text->setText(std::to_string(percentage) + "%");
    if (UiImage* bar = distanceBar.get()) bar->setFillAmount(fillValue * float(percentage));
}

void Checkpoint::hideExtraTimeText() { support::setActive(extraTimeText, false); }

void Checkpoint::describe(Describe<Checkpoint>& d) {
    d.field("CPArray", &Checkpoint::CPArray);
    d.field("CP_Parent", &Checkpoint::CP_Parent);
    d.field("CPIndex", &Checkpoint::CPIndex);
    d.field("parkingSpot", &Checkpoint::parkingSpot);
    d.field("percentageText", &Checkpoint::percentageText);
    d.field("totalChild", &Checkpoint::totalChild);
    d.field("remainingChild", &Checkpoint::remainingChild);
    d.field("percentage", &Checkpoint::percentage);
    d.field("distanceBar", &Checkpoint::distanceBar);
    d.field("fillValue", &Checkpoint::fillValue);
    d.field("extraTimeText", &Checkpoint::extraTimeText);
    d.field("checkPointSound", &Checkpoint::checkPointSound);
    d.method("ChangeCheckpoint", &Checkpoint::ChangeCheckpoint);
    d.method("hideExtraTimeText", &Checkpoint::hideExtraTimeText);
}

GW_REGISTER(Checkpoint);

}  // namespace gw

// The mixer's gauge shows the band the drum must be kept in: its marks stand where the count
// starts and where it breaks off, on the real prefab.
#include <gtest/gtest.h>

#include "machines/mixerControllerScript.h"
#include "machines_fixture.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"

namespace gw::machines_test {
namespace {

class MixerGauge : public MachineTest {};

TEST_F(MixerGauge, TheMarksStandAtTheEndsOfTheWorkingBand) {
    build(R"({"name": "yard", "objects": [{"prefab": "prefabs/mixer.json", "id": "mixer"}]})");
    auto* mixer = find("Mixer/Drum")->getComponent<mixerControllerScript>();
    UiSlider* gauge = find("Mixer/MixerUi/RpmSlider")->getComponent<UiSlider>();
    ASSERT_TRUE(mixer && gauge);
    auto share = [&](float w) { return (w - gauge->minValue) / (gauge->maxValue - gauge->minValue); };
    const struct {
        const char* mark;
        float at;
    } marks[] = {{"MarkLow", share(mixer->fromWhenToStartCheckingRPMValue)}, {"MarkHigh", share(mixer->maxRPM)}};
    for (auto& m : marks) {
        UiRect* r = find(std::string("Mixer/MixerUi/RpmSlider/") + m.mark)->getComponent<UiRect>();
        ASSERT_TRUE(r) << m.mark;
        EXPECT_FLOAT_EQ(r->anchorMin.x, m.at) << m.mark;
        EXPECT_FLOAT_EQ(r->anchorMax.x, m.at) << m.mark;
    }
    UiRect* band = find("Mixer/MixerUi/RpmSlider/Band")->getComponent<UiRect>();
    EXPECT_FLOAT_EQ(band->anchorMin.x, marks[0].at);
    EXPECT_FLOAT_EQ(band->anchorMax.x, marks[1].at);
}

}  // namespace
}  // namespace gw::machines_test

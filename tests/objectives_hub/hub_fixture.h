/*
 * Sets up a level in play whose vehiclesFuntionalityControllerScript has its public fields wired
 * by hand to plain scene objects. loadHubLevel has to run before anything else here is used, since
 * the pointers are null and the lists empty until then. After it, tests feed the hub area reports,
 * let fixed steps pass and read the outcome from the kept pointers, which name the same objects as
 * the hub's own fields.
 */
#pragma once
// A level (the level controller's own test level) with a task hub and the objects it works on:
// the wheelbarrow's tray, loads and hidden ground piles, the dump truck's bed pieces and buttons,
// the excavator's bucket load, and two stages of objective objects.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/physics/rigid_body.h"

namespace gw::hub_test {

class HubTest : public gw::testing::LevelTest {
protected:
    // The level is loaded first because its vehicles 2 and 6 become parents of the tray and the
    // bed. The lists are only appended to, so a second call in one test would leave the earlier
    // level's pointers at the front.
    void loadHubLevel(std::vector<int> sequence) {
        loadToPlay(2, gw::testing::LevelSpec{.sequence = std::move(sequence)});
        rt.beginCreation();
        site = rt.createObject("Site");
        GameObject* hubObject = rt.createObject("TaskHub");
        hub = hubObject->addComponent<vehiclesFuntionalityControllerScript>();

        auto& wb = hub->wheelBarrowFunctionalityObjects;
        tray = rt.createObject("Tray", &lv.vehicle(2)->transform());
        wb.wheelBarrowChasis = tray;
        loadModel = rt.createObject("LoadModel", &tray->transform());
        // The rest pose of the load: the tip button takes x from -90 towards -100, and the release
        // must bring it back here.
        loadModel->transform().setLocalEulerAngles({-90, 180, 0});
        wb.wheelBarrowPile = loadModel;
        for (int i = 0; i < 2; ++i) {
            trayLoads.push_back(rt.createObject("TrayLoad" + std::to_string(i), &tray->transform()));
            wb.crushPileInWheelBarrow.push_back(trayLoads.back());
        }
        GameObject* hidden = rt.createObject("HiddenPiles");
        // Four piles make two emptyings of two, so numberOfTimesEmptied goes 0, 2, 4 and at 4 the
        // list is used up.
        for (int i = 0; i < 4; ++i) {
            GameObject* pile = rt.createObject("GroundPile" + std::to_string(i), &hidden->transform());
            pile->setActive(false);
            groundPiles.push_back(pile);
            wb.crushPileOnGround.push_back(pile);
        }
        wb.wheelBarrowPlayer = lv.vehicle(2);
        emptyButton = rt.createObject("EmptyButton");
        emptyButton->setActive(false);
        wb.wheelBarrowMakeEmptyButton = emptyButton;
        wheelDust = rt.createObject("WheelBarrowDust");
        wheelDust->setActive(false);
        wb.wheelBarrowParticleSystem = wheelDust;

        auto& dt = hub->dumperTruckFuntionalityObjects;
        GameObject* bed = rt.createObject("Bed", &lv.vehicle(6)->transform());
        for (int i = 0; i < 3; ++i) {
            pieces.push_back(rt.createObject("Piece" + std::to_string(i), &bed->transform()));
            dt.crushPileInDumperTruck.push_back(pieces.back());
        }
        for (const char* name : {"BedUp", "BedDown"}) {
            truckButtons.push_back(rt.createObject(name));
            truckButtons.back()->setActive(false);
            dt.dumperTruckControllerButtons.push_back(truckButtons.back());
        }
        heap = rt.createObject("Heap", &bed->transform());
        heap->transform().setLocalEulerAngles({-90, 0, -180});
        dt.dumperTruckPile = heap;
        truckDust = rt.createObject("TruckDust");
        truckDust->setActive(false);
        dt.dumperTruckParticleSystem = truckDust;

        // Stages start off and markers stay on, so the end of stage i shows as stage i on and
        // marker i off.
        for (int i = 0; i < 2; ++i) {
            stages.push_back(rt.createObject("Stage" + std::to_string(i)));
            stages.back()->setActive(false);
            markers.push_back(rt.createObject("Marker" + std::to_string(i)));
        }
        hub->toActivateObjective = {stages.begin(), stages.end()};
        hub->toDeactivateObjective = {markers.begin(), markers.end()};
        rt.endCreation();
        rt.frame(1 / 60.f);
    }

    void area(int code, int status) { hub->vehicleInExpectedArea({code, status}); }
    // Rounds to the nearest whole step. At a step of 0.02 s, 6.2 s is 310 frames; plain truncation
    // could lose one when the division lands just under 310.
    void seconds(float s) { rt.runFrames(int(s / Time::fixedDeltaTime + 0.5f), Time::fixedDeltaTime); }
    // The control group that an emptying switches off and its end switches on again.
    GameObject* drivingControls() const { return lv.controls[7]; }
    RigidBody* bodyOf(int code) const { return lv.body(code); }
    // Read from the icon's colour, which must match exactly.
    bool panelPoppedIn() const { return lv.icon->color == Color(0, 1, 1, 1); }

    vehiclesFuntionalityControllerScript* hub = nullptr;
    GameObject *site = nullptr, *tray = nullptr, *loadModel = nullptr, *emptyButton = nullptr, *wheelDust = nullptr,
               *heap = nullptr, *truckDust = nullptr;
    std::vector<GameObject*> trayLoads, groundPiles, pieces, truckButtons, stages, markers;
};

}  // namespace gw::hub_test

/*
 * Ends a level at a parking bay that may have a closing cutscene. parked() schedules nxtlvl by
 * name and, when a cutscene is wanted, poses the player and starts it; nxtlvl then passes the
 * clear to the level controller held by the base class. The player is looked up once in start();
 * if that finds none, the move is skipped but the cutscene and the level clear still go ahead.
 */
#include "objectives/FinalDestinationhilliBus.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/runtime.h"

namespace gw {

void FinalDestinationhilliBus::start() {
    FinalDestinationCheck::start();
    if (GameObject* p = findWithTag("Player"))
        player = &p->transform();
    else
        Log::error(support::where(*this) + "no object tagged \"Player\"");
}

// Overrides the base version without calling it. The clear is scheduled first, so it does not
// depend on the cutscene, pose or player being set.
void FinalDestinationhilliBus::parked() {
    invoke("nxtlvl", invoketym);
    if (isCutsceneRequired) {
        Transform* p = player.get();
        Transform* pose = truckFinalPosition.get();
        if (p && pose) p->setPositionAndRotation(pose->position(), pose->rotation());
        if (CutscenePlayer* c = cutscene.get())
            c->play();
        else
            support::missing(*this, "cutscene", "no cutscene plays");
    }
    startTimer = false;
    Log::info("Next Objective");
}

void FinalDestinationhilliBus::nxtlvl() {
    if (GameControllerScript* game = gameManagerScript.get())
        game->LevelClear();
    else
        support::missing(*this, "gameManagerScript", "the level is not cleared");
}

void FinalDestinationhilliBus::describe(Describe<FinalDestinationhilliBus>& d) {
    d.base<FinalDestinationCheck>();
    d.field("cutscene", &FinalDestinationhilliBus::cutscene);
    d.field("invoketym", &FinalDestinationhilliBus::invoketym);
    d.field("isCutsceneRequired", &FinalDestinationhilliBus::isCutsceneRequired);
    d.field("truckFinalPosition", &FinalDestinationhilliBus::truckFinalPosition);
    d.field("player", &FinalDestinationhilliBus::player);
    // parked() schedules this method by name, so the two strings must agree.
    d.method("nxtlvl", &FinalDestinationhilliBus::nxtlvl);
}

GW_REGISTER(FinalDestinationhilliBus);

}  // namespace gw

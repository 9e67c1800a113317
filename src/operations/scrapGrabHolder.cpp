/*
 * Picks up and drops scrap according to how far the first finger of the claw has turned. The
 * trigger callbacks keep within_, the list of candidates, and fixedUpdate() compares the finger
 * with holdAbove at each physics step, then calls takeNearest() or letGo(). heldPiece links the
 * two: while it is set, nothing else is taken.
 */
#include "operations/scrapGrabHolder.h"

#include <algorithm>

#include "common/support.h"
#include "operations/excavatorScrapYardController.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace gw {

void scrapGrabHolder::fixedUpdate() {
    GameObject* finger = controller ? controller->claw1.get() : nullptr;
    if (!finger) return;
    bool closed = finger->transform().localRotation().y >= holdAbove;
    if (heldPiece && !closed) letGo();
    // Taking needs the operator's command 5 to be active as well as closed fingers, whereas
    // dropping depends on the finger alone.
    if (!heldPiece && closed && controller->playerNeedsRotation && controller->canvasButtonValue == 5) takeNearest();
}

void scrapGrabHolder::onTriggerEnter(Collider& other) {
    GameObject& piece = other.gameObject();
    if (!piece.compareTag(tagToHold) || !piece.getComponent<RigidBody>()) return;
    // A piece with several colliders can enter more than once; one entry is enough.
    for (const auto& p : within_)
        if (p.get() == &piece) return;
    within_.push_back(&piece);
}

void scrapGrabHolder::onTriggerExit(Collider& other) {
    GameObject* piece = &other.gameObject();
    std::erase_if(within_, [piece](const Ref<GameObject>& p) { return !p || p.get() == piece; });
}

void scrapGrabHolder::takeNearest() {
    // Pieces can be destroyed, switched off or stripped of their body while inside, so the list is
    // cleared of them before it is read below.
    std::erase_if(within_, [](const Ref<GameObject>& p) {
        return !p || !p->activeInHierarchy() || !p->getComponent<RigidBody>();
    });
    Vec3 centre = transform().position();
    GameObject* nearest = nullptr;
    float best = 0;
    for (const auto& p : within_) {
        // Squared distances give the same order without a root: 2 and 3 units compare as 4 and 9.
        float d = (p->transform().position() - centre).sqrLength();
        if (!nearest || d < best) nearest = p.get(), best = d;
    }
    if (!nearest) return;
    auto* body = nearest->getComponent<RigidBody>();
    body->setVelocity(Vec3{});
    // A kinematic body is no longer driven by forces, so the piece follows its new parent.
    body->setKinematic(true);
    nearest->transform().setParent(&transform(), true);
    heldPiece = nearest;
}

void scrapGrabHolder::letGo() {
    GameObject* piece = heldPiece.get();
    // Cleared first, so the grab is free again even when the piece itself has gone.
    heldPiece = nullptr;
    if (!piece) return;
    // The piece ends up with no parent, not under the one it had before it was taken.
    piece->transform().setParent(nullptr, true);
    if (auto* body = piece->getComponent<RigidBody>()) {
        body->setKinematic(false);
        // A body at rest may be asleep and would hang in the air until something touched it.
        body->wakeUp();
    }
}

void scrapGrabHolder::describe(Describe<scrapGrabHolder>& d) {
    d.field("controller", &scrapGrabHolder::controller);
    d.field("tagToHold", &scrapGrabHolder::tagToHold);
    d.field("holdAbove", &scrapGrabHolder::holdAbove);
    d.field("heldPiece", &scrapGrabHolder::heldPiece);
    d.method("letGo", &scrapGrabHolder::letGo);
}

GW_REGISTER(scrapGrabHolder);

}  // namespace gw

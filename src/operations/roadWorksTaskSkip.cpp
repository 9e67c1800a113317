/*
 * Runs a machine's reaction on the parts under one parent, without the machine. The three public
 * methods differ just in the script type they look for and the call they make on it; reactAll()
 * does the search and the loop. Parts already done ignore the call through their own flags, so a
 * half-finished task can be skipped too.
 */
#include "operations/roadWorksTaskSkip.h"

#include "common/support.h"
#include "operations/pavorRoadOperation.h"
#include "operations/roadDestruction.h"
#include "operations/rollerRoadOperation.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace gw {

template <class Part, class Reaction>
void roadWorksTaskSkip::reactAll(const char* what, Reaction react) {
    // Without a parent there is nothing to search, so the gap is reported with the verb passed in
    // and no part reacts.
    if (!parts) {
        support::missing(*this, "parts", std::string("nothing to ") + what);
        return;
    }
    // Taken first: a reaction may switch on objects with parts of their own.
    std::vector<Ref<Part>> found;
    for (Part* p : parts->getComponentsInChildren<Part>()) found.emplace_back(p);
    // Each reference is tested at its turn, as an earlier reaction may have removed that part.
    for (auto& p : found)
        if (p) react(*p);
}

void roadWorksTaskSkip::breakUpRoad() {
    reactAll<roadDestruction>("break up", [](roadDestruction& piece) { piece.demolish(); });
}

void roadWorksTaskSkip::layPatches() {
    reactAll<pavorRoadOperation>("lay", [](pavorRoadOperation& patch) { patch.lay(); });
}

void roadWorksTaskSkip::rollPatches() {
    reactAll<rollerRoadOperation>("roll", [](rollerRoadOperation& patch) { patch.compact(); });
}

void roadWorksTaskSkip::describe(Describe<roadWorksTaskSkip>& d) {
    d.field("parts", &roadWorksTaskSkip::parts);
    d.method("breakUpRoad", &roadWorksTaskSkip::breakUpRoad);
    d.method("layPatches", &roadWorksTaskSkip::layPatches);
    d.method("rollPatches", &roadWorksTaskSkip::rollPatches);
}

GW_REGISTER(roadWorksTaskSkip);

}  // namespace gw

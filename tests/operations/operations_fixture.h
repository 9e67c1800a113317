#pragma once
// Counting zones on a level in play (the level fixture's controller with its task panel): trigger
// boxes far from the level's vehicles, and stones that are kinematic bodies moved by hand, so each
// crossing is reported by the physics on the next step just as for a stone that falls or is pushed.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "operations/materialCountingZone.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_image.h"

namespace gw::testing {

inline const Vec3 site{0, 0, 200};
inline const Vec3 offSite{0, 0, 215};

class CountingZoneTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loadToPlay(5);  // three tasks
    }
    void loadToPlay(int buildIndex, LevelSpec s = {}) {
        LevelTest::loadToPlay(buildIndex, std::move(s));
        fill = root("ZoneFill")->addComponent<UiImage>();
        fill->setFillAmount(0.5f);
    }

    // One physics step per frame.
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    template <class Zone>
    Zone* zone(float total, const std::string& tag = "stone") {
        GameObject* go = root("Zone");
        go->transform().setPosition(site);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize({4, 4, 4});
        box->setTrigger(true);
        Zone* z = go->addComponent<Zone>();
        z->tagToBeDetected = tag;
        z->totalObjects = total;
        z->imageToShowProgress = fill;
        return z;
    }

    GameObject* stone(const std::string& name, Vec3 at, const std::string& tag = "stone") {
        GameObject* go = root(name);
        go->setTag(tag);
        go->transform().setPosition(at);
        auto* body = go->addComponent<RigidBody>();
        body->setKinematic(true);
        body->setUseGravity(false);
        go->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        return go;
    }
    std::vector<GameObject*> stones(int n, Vec3 at, const std::string& tag = "stone") {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(stone("Stone" + std::to_string(i), at + Vec3{0.6f * float(i), 0, 0}, tag));
        return out;
    }
    // Into the zone (or out of it) and one step for the physics to notice.
    void moveIn(GameObject* go) { move(go, site); }
    void moveOut(GameObject* go) { move(go, offSite); }
    void move(GameObject* go, Vec3 to) {
        go->transform().setPosition(to);
        steps(1);
    }

    std::vector<bool> completedTasks() const {
        std::vector<bool> out;
        for (auto& row : lv.panel->allTasks) out.push_back(row.isCompleted);
        return out;
    }

    UiImage* fill = nullptr;
};

}  // namespace gw::testing

// The UI of every shipped scene as a player meets it: each text comes from the string tables, reads
// against its button, fits its rectangle in all nine languages, and no usable element lies under
// another, at three window shapes. A level is looked at as it loads, in play after the control
// choice and the engine start, and with each of its hidden panels popped in on its own.
#include <gtest/gtest.h>

#include <set>

#include "common/game_test.h"
#include "content_checks/ui_checks.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/physics/car_controller.h"
#include "platform/scene_loader.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace gw::checks {
namespace {

std::vector<BuildEntry> shippedScenes() {
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto list = loader.readBuildList(defaultContentRoot() / "build.json", problems);
    return list.value_or(std::vector<BuildEntry>{});
}

bool underCanvas(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<UiCanvas>()) return true;
    return false;
}

class ShippedScene : public testing::GameTest, public ::testing::WithParamInterface<BuildEntry> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        root = defaultContentRoot();
        Localization::get().setFolder(root / "strings");
        Localization::get().setLanguage("English");
        rt.addService(std::make_unique<SceneLoader>(root)).install(rt.scenes());
        ASSERT_TRUE(rt.scenes().loadScene(GetParam().index));
        rt.runFrames(30, dt);  // panels that slide in at the start have come to rest
    }
    void TearDown() override {
        Localization::get().setLanguage("English");
        GameTest::TearDown();
    }

    bool shown(const std::string& path) const {
        for (const auto& o : rt.objects())
            if (o->activeInHierarchy() && o->path() == path) return true;
        return false;
    }
    void click(const char* path) {
        GameObject* go = nullptr;  // by its whole path: a name may hold a slash ("Engine ON/OFF")
        for (const auto& o : rt.objects())
            if (o->activeInHierarchy() && o->path() == path) go = o.get();
        ASSERT_TRUE(go) << path << " is not on screen";
        auto* button = go->getComponent<UiButton>();
        ASSERT_TRUE(button) << path;
        button->click();
        rt.runFrames(2, dt);
    }

    // Layout problems of what shows now, at every shape and in every language.
    void look(const std::string& view) {
        for (const ScreenShape& shape : screenShapes()) {
            UiSystem::get().setScreenSize(shape.pixels);
            for (const std::string& language : Localization::languages()) {
                Localization::get().setLanguage(language);
                for (const std::string& p : layoutProblems(rt, root))
                    findings.insert(view + " at " + shape.name + ": " + p);
            }
        }
        Localization::get().setLanguage("English");
        UiSystem::get().setScreenSize({1920, 1080});
    }

    static GameObject* machineOf(const GameObject& go) {
        for (const Transform* t = &go.transform(); t; t = t->parent())
            if (t->gameObject().getComponent<CarController>()) return &t->gameObject();
        return nullptr;
    }
    // When a panel belongs to a machine the player does not drive, the driven machine's shown
    // canvases.
    std::vector<GameObject*> otherMachinesPanels(const GameObject& panel) const {
        std::vector<GameObject*> out;
        GameObject* machine = machineOf(panel);
        if (!machine || machine->compareTag("Player")) return out;
        for (const auto& o : rt.objects())
            if (o->activeInHierarchy() && o->getComponent<UiCanvas>()) {
                GameObject* owner = machineOf(*o);
                if (owner && owner != machine && owner->compareTag("Player")) out.push_back(o.get());
            }
        return out;
    }

    // A machine's button panel comes up only after the engine button has gone (the engine start
    // switches the button off before it brings the panel up; in free roam it is gone after the
    // first start): the engine button, when it shows as the panel is looked at, else null.
    GameObject* engineButtonGoneBefore(const GameObject& panel) const {
        auto* game = rt.findObjectOfType<GameControllerScript>();
        if (!game) return nullptr;
        bool machinePanel = false;
        for (const auto& p : game->controllerPanels) machinePanel = machinePanel || p.get() == &panel;
        if (!machinePanel || game->engineButton < 0 || game->engineButton >= int(game->controls.size())) return nullptr;
        GameObject* button = game->controls[size_t(game->engineButton)].get();
        return button && button->activeSelf() ? button : nullptr;
    }

    // The hidden UI elements inside a panel that shows, each waiting under shown parents.
    std::vector<GameObject*> hiddenInside(GameObject& panel) const {
        std::vector<GameObject*> out;
        std::vector<Transform*> todo{&panel.transform()};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            for (int i = 0; i < t->childCount(); ++i) {
                GameObject& child = t->child(i)->gameObject();
                if (child.activeSelf())
                    todo.push_back(&child.transform());
                else if (child.getComponent<UiRect>())
                    out.push_back(&child);
            }
        }
        return out;
    }

    // Each hidden panel of the UI, shown on its own over what shows now.
    void lookAtEachHiddenPanel(const std::string& view) {
        std::vector<GameObject*> hidden;
        for (const auto& o : rt.objects())
            if (!o->activeSelf() && o->transform().parent() &&
                o->transform().parent()->gameObject().activeInHierarchy() &&
                ((o->getComponent<UiRect>() && underCanvas(*o)) || o->getComponent<UiCanvas>()))
                hidden.push_back(o.get());  // a panel, or a whole canvas (a notice) that waits hidden
        for (GameObject* panel : hidden) {
            // Another machine's controls show only once it is handed over, and the driven one's
            // go then: one machine's panels at a time.
            std::vector<GameObject*> handedOver = otherMachinesPanels(*panel);
            for (GameObject* g : handedOver) g->setActive(false);
            GameObject* engineButton = engineButtonGoneBefore(*panel);
            if (engineButton) engineButton->setActive(false);
            panel->setActive(true);
            look(view + " + " + panel->path());
            // and what the panel shows later on (a dumping area's bed buttons, a task's Skip)
            for (GameObject* inner : hiddenInside(*panel)) {
                inner->setActive(true);
                look(view + " + " + inner->path());
                inner->setActive(false);
            }
            panel->setActive(false);
            if (engineButton) engineButton->setActive(true);
            for (GameObject* g : handedOver) g->setActive(true);
        }
    }

    GameObject* byPath(const std::string& path) const {
        for (const auto& o : rt.objects())
            if (o->path() == path) return o.get();
        return nullptr;
    }
    // The minimap is no button, but the task panel must not hide it when it pops in.
    void taskPanelClearOfTheMinimap() {
        GameObject* panel = byPath("Level/HUD/InfoPanel");
        GameObject* minimap = byPath("Level/HUD/Controls/MinimapFrame");
        if (!panel || !minimap) return;
        bool panelWas = panel->activeSelf(), minimapWas = minimap->activeSelf();
        panel->setActive(true);
        minimap->setActive(true);
        for (const ScreenShape& shape : screenShapes()) {
            UiSystem::get().setScreenSize(shape.pixels);
            auto a = UiSystem::get().screenArea(*panel), b = UiSystem::get().screenArea(*minimap);
            ASSERT_TRUE(a && b);
            bool apart = a->x >= b->x + b->width || b->x >= a->x + a->width || a->y >= b->y + b->height ||
                         b->y >= a->y + a->height;
            if (!apart)
                findings.insert(std::string("in play at ") + shape.name + ": the task panel covers the minimap");
        }
        UiSystem::get().setScreenSize({1920, 1080});
        panel->setActive(panelWas);
        minimap->setActive(minimapWas);
    }

    std::filesystem::path root;
    std::set<std::string> findings;
};

TEST_P(ShippedScene, EveryTextHasAStringKeyInAllNineTables) {
    for (const std::string& p : unlocalizedTexts(rt, root / "strings")) ADD_FAILURE() << p;
}

TEST_P(ShippedScene, EveryTextReadsAgainstItsButtonAndEveryButtonAgainstItsPanel) {
    for (const std::string& p : lowContrastTexts(rt)) ADD_FAILURE() << p;
    for (const std::string& p : lowContrastButtons(rt)) ADD_FAILURE() << p;
}

TEST_P(ShippedScene, NothingCoversAUsableElementAndEveryTextFits) {
    look("as loaded");
    lookAtEachHiddenPanel("as loaded");
    if (rt.find("Level/Dialogues/ControlDialogue")) {
        if (shown("Level/Dialogues/ControlDialogue/Window/Touch"))
            click("Level/Dialogues/ControlDialogue/Window/Touch");
        if (shown("Level/HUD/Controls/Engine ON/OFF")) click("Level/HUD/Controls/Engine ON/OFF");
        rt.runFrames(40, dt);  // the level title has gone, the machine is ready
        look("in play");
        taskPanelClearOfTheMinimap();
        lookAtEachHiddenPanel("in play");
    }
    for (const std::string& f : findings) ADD_FAILURE() << f;
    RecordProperty("findings", int(findings.size()));
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScene, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gw::checks

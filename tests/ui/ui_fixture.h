#pragma once
// A small UI to poke at: a canvas of 800 x 600 on a screen of the same size (one canvas unit per
// pixel), and a journal script whose methods the UI bindings call by name.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_event.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace gw::testing {

class UiJournal : public Script {
public:
    std::vector<std::string> entries;
    void startOperating(int command) { entries.push_back("press " + std::to_string(command)); }
    void stopOperating() { entries.push_back("release"); }
    void clicked(int option) { entries.push_back("click " + std::to_string(option)); }
    void changed() { entries.push_back("changed"); }
    static void describe(Describe<UiJournal>& d) {
        d.method("startOperating", &UiJournal::startOperating);
        d.method("stopOperating", &UiJournal::stopOperating);
        d.method("clicked", &UiJournal::clicked);
        d.method("changed", &UiJournal::changed);
    }
};

class UiFixture {
public:
    UiFixture() {
        Log::clear();
        UiSystem::get().setScreenSize(Vec2{800, 600});
        canvasObject = rt.createObject("Canvas");
        canvas = canvasObject->addComponent<UiCanvas>();
        canvas->referenceResolution = Vec2{800, 600};
        journal = rt.createObject("journal")->addComponent<UiJournal>();
    }

    SceneAction action(const char* method, Value argument = {}) {
        return SceneAction{&journal->gameObject(), "UiJournal", method, std::move(argument)};
    }

    // A rectangle placed by its centre, in pixels from the canvas's centre.
    GameObject* element(const std::string& name, Transform* parent, Vec2 centre, Vec2 size) {
        GameObject* go = rt.createObject(name, parent ? parent : &canvasObject->transform());
        auto* r = go->addComponent<UiRect>();
        r->anchoredPosition = Vec3{centre.x, centre.y, 0};
        r->size = size;
        return go;
    }

    // A hold-to-operate button bound like a machine's control panel, with an image to catch touches.
    UiButton* holdButton(const std::string& name, int command, Vec2 centre, Vec2 size = {100, 100},
                         Transform* parent = nullptr) {
        GameObject* go = element(name, parent, centre, size);
        go->addComponent<UiImage>();
        auto* b = go->addComponent<UiButton>();
        b->onPress.addAction(action("startOperating", command));
        b->onRelease.addAction(action("stopOperating"));
        b->onClick.addAction(action("clicked", command));
        return b;
    }

    // Screen pixels of a point given relative to the canvas's centre.
    static Vec2 at(float x, float y) { return Vec2{400 + x, 300 + y}; }
    void step(int n = 1) { rt.runFrames(n, 1.0f / 60.0f); }

    Runtime rt;
    GameObject* canvasObject = nullptr;
    UiCanvas* canvas = nullptr;
    UiJournal* journal = nullptr;
    Input& input = Input::get();
};

}  // namespace gw::testing

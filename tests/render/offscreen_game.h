#pragma once
// A render test's game: the shipped content with a fresh data folder, drawn by the window client on
// SDL's offscreen display, with a finger that taps through the UI's hit test as a player's does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "offscreen.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/runtime.h"
#include "platform/ui/ui_system.h"
#include "render/graphical_client.h"

namespace gw::render::testing {

class OffscreenGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOffscreenDisplay();
        std::string error;
        game = app::openGame({.dataDirectory = {},
                              .temporaryData = true,
                              .contentRoot = std::filesystem::path(GW_SOURCE_DIR) / "content"},
                             error);
        ASSERT_TRUE(game) << error;
        client = GraphicalClient::open(
            game->runtime(), {.width = width(), .height = height(), .allowOffscreen = true, .audio = false}, error);
        ASSERT_TRUE(client) << error;
    }
    void TearDown() override {
        client.reset();
        game.reset();
    }
    // The window's size in pixels.
    virtual int width() const { return 1280; }
    virtual int height() const { return 720; }

    Runtime& rt() { return game->runtime(); }
    // Long frames: the software renderer draws each one, and only the time matters here.
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 10); ++i) rt().frame(0.1f);
    }
    // A finger on the element, through the UI's hit test, as a player taps it.
    void tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto area = UiSystem::get().screenArea(*go);
        ASSERT_TRUE(area) << go->path() << " is not on screen";
        Input::get().touchDown(9, area->center());
        rt().frame(1.0f / 60.0f);
        Input::get().touchUp(9, area->center());
        rt().frame(1.0f / 60.0f);
    }
    void tap(const std::string& path) { tap(rt().find(path)); }

    std::unique_ptr<app::Game> game;
    std::unique_ptr<GraphicalClient> client;
};

}  // namespace gw::render::testing

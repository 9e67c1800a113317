#pragma once
// What every test of the game's scene scripts starts from: a runtime of its own, an in-memory
// preference store, a data folder of the test's own (analytics write their files there), an empty
// log, class-wide events without subscribers and the time scale at 1; all undone afterwards.
// Fixtures derive from it, add the services and scenes they need in their SetUp, and call
// GameTest::SetUp first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/class_event.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw::testing {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("gw-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests carry slashes in their names
        dataDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dataDir);
        setDataDirectoryOverride(dataDir);
        prefs = PreferenceStore::inMemory();
        Prefs::install(prefs.get());
        Log::clear();
        ClassEventBase::resetAll();
        Time::setTimeScale(1);
    }
    void TearDown() override {
        Prefs::install(nullptr);
        setDataDirectoryOverride({});
        std::filesystem::remove_all(dataDir);
    }

    void runSeconds(float seconds, float step = dt) { rt.runFrames(int(seconds / step + 0.5f), step); }

    static constexpr float dt = 0.05f;
    std::filesystem::path dataDir;
    std::unique_ptr<PreferenceStore> prefs;  // outlives the runtime, whose scripts may still write
    Runtime rt;
};

}  // namespace gw::testing

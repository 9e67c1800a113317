#pragma once
// A runtime with a data folder of its own, removed afterwards, and a clean log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/class_event.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw::testing {

inline std::filesystem::path makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gw-services-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (bounded) for something another thread or process does; false if it never happened.
template <class F>
bool eventually(F condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        ClassEventBase::resetAll();
        dir = makeTempFolder();
        setDataDirectoryOverride(dir);
    }
    void TearDown() override {
        setDataDirectoryOverride({});
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void runFor(float seconds) {
        int n = int(seconds * 60.0f + 0.5f);
        rt.runFrames(n, 1.0f / 60.0f);
    }
    bool logMentions(const std::string& fragment) const { return Log::contains(fragment); }

    std::filesystem::path dir;
    Runtime rt;
};

}  // namespace gw::testing

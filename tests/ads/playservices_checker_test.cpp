// The store-app check on a simulated phone: once per installation, the API level read from the
// OS description, the level-27 low-memory rule and a bridge error; and off the Android bridge.
#include <gtest/gtest.h>

#include "common/game_test.h"

#include <memory>
#include <string>

#include "ads/PlayservicesChecker.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/device_profile.h"

namespace gw::testing {
namespace {

class StoreAppCheckTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        device = &rt.addService(std::make_unique<DeviceProfile>());
    }
    void phone(bool storeApp, std::string os, int memoryMB, std::string bridgeError = "") {
        device->setAndroidBridge(true);
        device->setPackageInstalled(DeviceProfile::storeAppPackage, storeApp);
        device->setOperatingSystem(std::move(os));
        device->setSystemMemoryMB(memoryMB);
        device->setBridgeError(std::move(bridgeError));
    }
    // The scene holding the check is opened; this frame has started it.
    PlayservicesChecker* launch() {
        auto* c = rt.createObject("PlayServices")->addComponent<PlayservicesChecker>();
        rt.frame(1 / 60.f);
        return c;
    }

    DeviceProfile* device = nullptr;
};

TEST_F(StoreAppCheckTest, RecordsAMissingStoreAppOrALowMemoryLevel27Device) {
    struct Case {
        bool storeApp;
        const char* os;
        int memoryMB;
        int apiLevel, expected;
    } cases[] = {
        {true, "Android OS 9 / API-28 (PPR1.180610.011)", 2048, 28, 0},
        {true, "Android OS 8.1.0 / API-27 (OPM1.171019.011)", 1024, 27, 1},
        {true, "Android OS 8.1.0 / API-27 (OPM1.171019.011)", 1025, 27, 0},
        {true, "Android OS 8.1.0 / API-27 (OPM1.171019.011)", 512, 27, 1},
        {false, "Android OS 10 / API-29 (QKQ1.190910.002)", 4096, 29, 1},
        {false, "Android OS 8.1.0 / API-27 (OPM1.171019.011)", 4096, 27, 1},
        {true, "Android OS 8.1.0 API 27", 512, 0, 0},              // no "-": unreadable
        {true, "Android OS 8.1.0 / API-27", 512, 0, 0},            // two characters after it
        {true, "Android OS 8.1.0 / API- 27(x)", 512, 27, 1},       // blanks allowed around the number
        {true, "Android OS 8.1.0 / API-2x7", 512, 0, 0},           // does not parse
        {true, "Android OS 4.4-r1 / API-19 (KOT49H)", 512, 0, 0},  // the first "-" counts
    };
    for (const Case& c : cases) {
        prefs->clear();
        phone(c.storeApp, c.os, c.memoryMB);
        PlayservicesChecker* check = launch();
        EXPECT_EQ(check->serviceavlbl, c.storeApp) << c.os;
        EXPECT_EQ(check->ApiLvl, c.apiLevel) << c.os;
        EXPECT_EQ(Prefs::getInt("PServicesDB"), c.expected) << c.os << ", " << c.memoryMB << " MB";
        EXPECT_TRUE(Prefs::hasKey("PServicesDB"));
        EXPECT_EQ(Prefs::getInt("CheckOnceDB1"), 1);
    }
}

// What follows "API-" in the description, alone at its end or followed by the build name: only a
// plain decimal number in the three characters after the dash is a level.
TEST_F(StoreAppCheckTest, TheApiLevelIsAPlainNumberOrElseZero) {
    const struct {
        const char* text;
        int atTheEnd, beforeTheBuild;
    } cases[] = {
        {"+-2", 0, 0},  // two signs
        {"-+2", 0, 0},
        {"--3", 0, 0},
        {"-3", 0, -3},  // alone: two characters only
        {"+27", 27, 27},
        {"", 0, 0},
        {" 21", 21, 21},
        {"21x", 0, 0},
        {"2 1", 0, 0},
        {"30", 0, 30},
        {"+", 0, 0},
        {"27", 0, 27},
        {"123456789012345678901234567890", 123, 123},  // the three characters after the dash
        {"99999999999999999999", 999, 999},
        {"0x1b", 0, 0},
    };
    for (const auto& c : cases) {
        for (bool atTheEnd : {true, false}) {
            std::string os = std::string("Android OS 8.1.0 / API-") + c.text + (atTheEnd ? "" : " (OPM1.171019.011)");
            prefs->clear();
            phone(true, os, 512);
            PlayservicesChecker* check = launch();
            int level = atTheEnd ? c.atTheEnd : c.beforeTheBuild;
            EXPECT_EQ(check->ApiLvl, level) << '"' << os << '"';
            EXPECT_EQ(Prefs::getInt("PServicesDB"), level == 27 ? 1 : 0) << '"' << os << '"';
        }
    }
}

TEST_F(StoreAppCheckTest, ABridgeErrorCountsAsAMissingStoreApp) {
    phone(true, "Android OS 9 / API-28 (PPR1.180610.011)", 4096, "SecurityException: denied");
    PlayservicesChecker* check = launch();
    EXPECT_FALSE(check->serviceavlbl);
    EXPECT_EQ(Prefs::getInt("PServicesDB"), 1);
    EXPECT_TRUE(Log::has("exceptionSecurityException: denied"));
}

TEST_F(StoreAppCheckTest, ASecondLaunchWritesNothing) {
    phone(false, "Android OS 8.1.0 / API-27 (OPM1.171019.011)", 512);
    Prefs::setInt("CheckOnceDB1", 1);
    PlayservicesChecker* check = launch();
    EXPECT_FALSE(Prefs::hasKey("PServicesDB"));
    EXPECT_EQ(check->ApiLvl, 0);

    // Any value but 0 counts as done.
    Prefs::setInt("CheckOnceDB1", 5);
    launch();
    EXPECT_FALSE(Prefs::hasKey("PServicesDB"));
    EXPECT_EQ(Prefs::getInt("CheckOnceDB1"), 5);
}

TEST_F(StoreAppCheckTest, OffTheAndroidBridgeTheStoreAppCountsAsPresent) {
    device->setAndroidBridge(false);
    device->setOperatingSystem("Linux 6.1.0-18-amd64");
    device->setSystemMemoryMB(512);
    PlayservicesChecker* check = launch();
    EXPECT_TRUE(check->serviceavlbl);
    EXPECT_EQ(check->ApiLvl, 0);
    EXPECT_EQ(Prefs::getInt("PServicesDB"), 0);
    EXPECT_EQ(Prefs::getInt("CheckOnceDB1"), 1);
    EXPECT_TRUE(Log::contains("no Android bridge"));
}

}  // namespace
}  // namespace gw::testing

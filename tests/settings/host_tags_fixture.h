#pragma once
// A model driver whose tags have their ids, values and defaults as a start gives them, with the
// three setscan.ini files emptied for the test and put back after it. For the tags the host
// steers the driver with: scan control, the scanner choice and the network setup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/setscan_files.h"
#include "core/choices/choice.h"
#include "core/config/config_table.h"
#include "core/scoped.h"
#include "core/text.h"
#include "settings/sdk_driver.h"
#include "started_tags.h"

class HostTagsDriver : public SDK_DRIVERC {
public:
    SDKCapabilities& Caps() { return m_caps; }
    void MarkScanRunning(bool running) { m_scan.busy = running; }
    int32_t GetNetworkingPolicy() override { return networkingPolicy; }
    using SDKDriverBaseC::FixUpTagIds;

    int32_t networkingPolicy = 0;
};

class HostTagsTest : public ::testing::Test {
protected:
    HostTagsTest() {
        driver.SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
        Start();
    }

    void Start() { StartAllTags(driver); }

    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    int32_t Long(ModelTag tag) { return Tag(tag).GetLong(0); }
    void Set(ModelTag tag, int32_t value) { Tag(tag).SetLong(0, value); }
    std::string Text(ModelTag tag) { return Tag(tag).GetAscii(); }

    std::vector<int32_t> Choices(ModelTag tag) {
        const std::unique_ptr<SDKChoiceBaseC> choice = Tag(tag).GetChoice();
        std::vector<int32_t> values;
        for (int32_t i = 0; i < choice->GetCount(); ++i) values.push_back(choice->GetLong(i));
        return values;
    }
    std::vector<std::string> TextChoices(ModelTag tag) {
        const std::unique_ptr<SDKChoiceBaseC> choice = Tag(tag).GetChoice();
        std::vector<std::string> texts;
        for (int32_t i = 0; i < choice->GetCount(); ++i) texts.push_back(choice->GetAscii(i));
        return texts;
    }

    // The section of setscan.ini that the driver module's settings live in.
    const std::string section = GetDriverBaseName();

    // One configured network connection, entry `number`.
    void ConfigureConnection(int number, const std::string& connection, const char* userName = "") {
        char key[64];
        snprintf(key, sizeof key, "Network.Connection/%03d", number);
        files.perUser.Write(section.c_str(), key, connection.c_str());
        snprintf(key, sizeof key, "Network.UserName/%03d", number);
        files.perUser.Write(section.c_str(), key, userName);
    }

    SetscanFiles files;
    HostTagsDriver driver;
};

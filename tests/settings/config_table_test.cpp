// The model's configuration table by what the framework makes of it: the capabilities its
// loader derives, and the rows that follow the device of the last library load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/config_table.h"
#include "engine/config_table.h"
#include "settings/sdk_driver.h"

namespace {

// Feeds invented devices through the step that a library load takes, then checks what the model's
// configuration table says about them. LoadLibraryOf clears the capability word and applies a
// device; one test then runs the framework's capability loader on the model's section, the other
// reads single rows. The table and the word outlive a test, so each test holds a guard that puts
// the virtual scanner back. A device has to be applied before the table is read, because the
// expected rows are derived from it.
constexpr int32_t MODEL_SECTION = 150;

class ModelCapabilities : public SDK_DRIVERC {
public:
    const SDKCapabilities& Load() {
        // The section is stored before LoadCapabilities runs, so that the loader works on the
        // model's rows. Callers keep the driver in a named local for as long as they use the
        // returned reference.
        m_lConfigSection = MODEL_SECTION;
        LoadCapabilities();
        return Capabilities();
    }
};

// The unconfigured virtual scanner: a duplex feeder, 600 x 600 to 2550 x 4200 at 300 dpi.
ConfigTableDevice VirtualScanner() {
    ConfigTableDevice device;
    device.deviceType = 0x14;
    // Pixels at 300 dpi: 2550 / 300 = 8.5 and 4200 / 300 = 14 inches, the 17/2 by 14/1 expected of
    // "Scanner's Maximum".
    device.feederMaxWidth = 2550, device.feederMaxLength = 4200;
    device.feederMinWidth = 600, device.feederMinLength = 600;
    device.colourPixelAlignment = 16;
    return device;
}

void LoadLibraryOf(const ConfigTableDevice& device) {
    // Clearing comes first so that a load does not inherit bits of the previous device. The cases
    // below go from 0x6B5 to 0x424, which no longer has 0x200, 0x80, 0x10 and 0x1.
    ResetModelCapabilityWord();
    ApplyDeviceToModelConfig(device);
}

// Other tests of the process see the scanner a started model would find.
struct RestoresTheVirtualScanner {
    // Done in a destructor because a failed ASSERT returns from the test at once, and the restore
    // still has to happen.
    ~RestoresTheVirtualScanner() { LoadLibraryOf(VirtualScanner()); }
};

}  // namespace

TEST(ModelConfigTable, WhatTheModelOffers) {
    RestoresTheVirtualScanner restore;
    LoadLibraryOf(VirtualScanner());
    ModelCapabilities driver;
    const SDKCapabilities& caps = driver.Load();

    EXPECT_EQ(caps.ModeList, (std::vector<uint32_t>{0x101, 0x108, 0x308}));
    EXPECT_EQ(caps.ModeMask, 0x1u | 0x80u | 0x800000u);
    for (const std::vector<int32_t>& row : caps.CompressionRows) EXPECT_EQ(row, std::vector<int32_t>{1});
    ASSERT_EQ(caps.DitherNames.size(), 7u);
    EXPECT_EQ(caps.DitherNames[6].text, "Diffusion");
    EXPECT_EQ(caps.DitherNames[6].value, 7);

    // An ordinary host gets ranges from 100 to 600 dpi; Y follows X.
    for (int set = 0; set < 3; ++set) {
        // Sets 0 to 2 belong to X and sets 3 to 5 to the matching Y. An empty Y set stands for
        // "same as X".
        const ResolutionSet& x = caps.ResolutionSets[static_cast<size_t>(set)];
        ASSERT_EQ(x.kind, RESOLUTION_RANGE);
        ASSERT_EQ(x.values.size(), 4u);
        EXPECT_EQ(x.values[1].num, 100);
        EXPECT_EQ(x.values[2].num, 600);
        EXPECT_EQ(x.values[3].num, 1);
        EXPECT_TRUE(caps.ResolutionSets[static_cast<size_t>(set) + 3].values.empty());
    }
    EXPECT_EQ(caps.brightnessMaximum, 200);
    EXPECT_EQ(caps.brightnessAutomatic, 1);
    EXPECT_EQ(caps.brightnessLevel0, 96);
    EXPECT_EQ(caps.brightnessLevelMinus2, 160);
    EXPECT_EQ(caps.contrastMaximum, 200);
    EXPECT_EQ(caps.contrastAdjustable, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(caps.ManualTimeoutMin, 1);
    EXPECT_EQ(caps.ManualTimeoutMax, 30);
    EXPECT_EQ(caps.ManualTimeoutDefault, 10);
    EXPECT_EQ(caps.pagesAhead, 5);
    EXPECT_EQ(caps.queueByteLimit, 2048 * 1024);

    // The model's one framework size: the page sizes start at key 3001.
    ASSERT_EQ(caps.PageSizeList.size(), 2u);
    EXPECT_EQ(caps.PageSizeList[0].name, "Letter - 8.5 x 11 in");
    EXPECT_EQ(caps.PageSizeList[1].name, "Scanner's Maximum");
    EXPECT_EQ(caps.PageSizeList[1].width, PackInches(17, 2));
    EXPECT_EQ(caps.PageSizeList[1].length, PackInches(14, 1));
    // The number fits 600 pixels at 300 dpi brought down to the lowest resolution, 600 x 100 / 300
    // = 200, and rounded up to the next multiple of the alignment 16, which is 208.
    EXPECT_EQ(caps.WindowLimits.minWidthPixels, 208);
    EXPECT_EQ(caps.WidthGranules[0], 16) << "the colour pixel alignment";
    EXPECT_EQ(caps.ModelFeatureWord, 0x6B4u);
}

TEST(ModelConfigTable, FollowsTheDeviceOfTheLastLibraryLoad) {
    RestoresTheVirtualScanner restore;
    struct Case {
        const char* what;
        uint32_t deviceType;
        uint32_t capability1;
        uint32_t capabilityWord;
        const char* maxWidth;
        const char* maxLength;
        const char* minWidth;
        int32_t minWidthPixels;
        int32_t minLengthPixels;
    };
    const Case cases[] = {
        {"duplex feeder with flatbed", 0x24, 0, 0x6B5, "11.7", "16.6", "2.0", 208, 208},
        {"feeder that positions the page", 0x10, 0x8000, 0x424, "11.7", "16.6", "2.0", 208, 208},
        {"feeder that positions it both ways", 0x10, 0x18000, 0x434, "11.7", "16.6", "2.0", 208, 208},
        {"flatbed", 0x80, 0x8000, 0x21, "8.5", "11.7", "1.0", 112, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigTableDevice device;
        device.deviceType = c.deviceType;
        device.scannerCapability1 = c.capability1;
        // Feeder and flatbed get different limits to show which of them fills the rows. A device
        // with a feeder reports the feeder's, 3510 / 300 = "11.7", even when it has a flatbed too;
        // the flatbed alone reports 2550 / 300 = "8.5".
        device.feederMaxWidth = 3510, device.feederMaxLength = 4980;
        device.feederMinWidth = 600, device.feederMinLength = 600;
        device.flatbedMaxWidth = 2550, device.flatbedMaxLength = 3510;
        device.flatbedMinWidth = 300, device.flatbedMinLength = 450;
        device.colourPixelAlignment = 16;
        LoadLibraryOf(device);

        EXPECT_EQ(ModelCapabilityWord(), c.capabilityWord);
        const SDKConfigTableC config(ModelConfigTable(), MODEL_SECTION);
        // The fallbacks of -1 and "" differ from the expected values, so a missing row fails the
        // check instead of passing by its default.
        EXPECT_EQ(config.GetLong(ConfigKey::FEATURE_WORD, -1), static_cast<int32_t>(c.capabilityWord));
        EXPECT_STREQ(config.GetString(ConfigKey::MAX_WIDTH, ""), c.maxWidth);
        EXPECT_STREQ(config.GetString(ConfigKey::MAX_LENGTH, ""), c.maxLength);
        EXPECT_STREQ(config.GetString(ConfigKey::MIN_WIDTH, ""), c.minWidth);
        EXPECT_EQ(config.GetLong(ConfigKey::MIN_WIDTH_PIXELS, -1), c.minWidthPixels);
        EXPECT_EQ(config.GetLong(ConfigKey::MIN_LENGTH_PIXELS, -1), c.minLengthPixels);
        EXPECT_EQ(config.GetLong(ConfigKey::WIDTH_GRANULE_ACROSS, -1), 16);
    }
}

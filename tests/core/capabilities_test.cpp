// The model configuration reader and the capability record it fills.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/config/capabilities.h"
#include "core/config/config_table.h"
#include "core/driver_base.h"

namespace {

constexpr int32_t MODEL_SECTION = 150;

// A driver whose configuration table is the rows a test gives, all in the model's section.
class ConfigDriver : public SDKDriverBaseC {
public:
    explicit ConfigDriver(std::initializer_list<ConfigRow> rows) {
        m_rows.push_back(ConfigSectionRow(MODEL_SECTION));
        m_rows.insert(m_rows.end(), rows);
        m_rows.push_back(ConfigEndRow());
        m_lConfigSection = MODEL_SECTION;
    }
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return m_rows.data(); }
    bool KeepFeatureBit2(uint32_t featureWord) override {
        return keepFeederBit && SDKDriverBaseC::KeepFeatureBit2(featureWord);
    }

    const SDKCapabilities& Load() {
        LoadCapabilities();
        return Capabilities();
    }
    uint32_t SupportedModes() const { return m_dwSupportedModes; }

    bool keepFeederBit = true;

private:
    std::vector<ConfigRow> m_rows;
};

using Ints = std::vector<int32_t>;
using Modes = std::vector<uint32_t>;

std::vector<std::pair<int32_t, int32_t>> Parts(const std::vector<SDKRatC>& values) {
    std::vector<std::pair<int32_t, int32_t>> parts;
    for (const SDKRatC& value : values) parts.emplace_back(value.num, value.den);
    return parts;
}

}  // namespace

TEST(ConfigTable, LooksUpKeysWithinTheirSectionAndTakesAFreeRowOnRequest) {
    ConfigRow rows[] = {
        ConfigSectionRow(150), ConfigNumber(1000, 1), ConfigText(1050, "None"),
        ConfigFreeRow(),       ConfigSectionRow(151), ConfigNumber(1000, 2),
        ConfigNumber(1000, 3), ConfigEndRow(),        ConfigNumber(2000, 9),  // past the end: never read
    };
    const SDKConfigTableC model(rows, 150);
    EXPECT_EQ(model.GetLong(1000, -7), 1);
    EXPECT_EQ(model.GetLong(1001, -7), -7);
    EXPECT_STREQ(model.GetString(1050, "x"), "None");
    EXPECT_STREQ(model.GetString(1000, "x"), "x") << "a number is not a text";
    EXPECT_EQ(model.GetLong(2000, -7), -7);
    EXPECT_EQ(SDKConfigTableC(rows, 151).GetLong(1000, -7), 2) << "the first row of the section answers";
    EXPECT_EQ(SDKConfigTableC(rows, 152).GetLong(1000, -7), -7);
    EXPECT_EQ(SDKConfigTableC(nullptr, 150).GetLong(1000, -7), -7);

    EXPECT_EQ(model.Find(151, 1234, true), nullptr) << "section 151 has no free row";
    ConfigRow* inserted = model.Find(150, 1234, true);
    ASSERT_EQ(inserted, &rows[3]);
    inserted->number = 42;
    EXPECT_EQ(model.GetLong(1234, 0), 42);
    EXPECT_EQ(model.Find(150, 1235, true), nullptr) << "the one free row is taken";
}

TEST(Capabilities, GreyDepthsAndTheForcedFourBits) {
    ConfigDriver driver{ConfigNumber(1100, 1), ConfigNumber(1105, 0x80), ConfigNumber(13500, 1)};
    const SDKCapabilities& caps = driver.Load();
    EXPECT_EQ(caps.DepthLists[0], (Ints{1, 4, 8})) << "bitonal comes with grey";
    EXPECT_EQ(caps.ModeList, (Modes{0x101, 0x104, 0x108}));
    EXPECT_EQ(caps.ModeMask, 0x1u | 0x8u | 0x80u);
    EXPECT_EQ(driver.SupportedModes(), caps.ModeMask);
    EXPECT_EQ(caps.SamplesList, (Ints{1}));
    EXPECT_EQ(caps.PhotometricByClass, (std::array<int32_t, 3>{0, 1, 1}));
}

TEST(Capabilities, ColourDepthsPalettesAndPaletteModes) {
    struct Case {
        int32_t depths;
        int32_t paletteOptions;
        Ints depthList;
        Modes modes;
        uint32_t mask;
        int32_t paletteModes;
    };
    const Case cases[] = {
        {0x80, 0, {8}, {0x308}, 1u << 23, 0},
        // 2-bit colour is a palette only; 2 and 4 bits offer the 2- and 4-bit palettes.
        {0x8A, 0, {4, 8}, {0x304, 0x308}, (1u << 19) | (1u << 23) | 0xC0000000, 0},
        {0x8A, 1, {4, 8}, {0x304, 0x308, 0x6030108, 0xC030108}, (1u << 19) | (1u << 23) | 0xC0000000, 2},
        {0x8B,
         3,
         {1, 4, 8},
         {0x301, 0x304, 0x308, 0x3030104, 0x6030108, 0xC030108, 0x20108},
         (1u << 16) | (1u << 19) | (1u << 23) | 0xE0000000,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depths);
        ConfigDriver driver{ConfigNumber(1200, 1), ConfigNumber(1205, c.depths),
                            ConfigNumber(13300, c.paletteOptions)};
        const SDKCapabilities& caps = driver.Load();
        EXPECT_EQ(caps.DepthLists[1], c.depthList);
        EXPECT_EQ(caps.ModeList, c.modes);
        EXPECT_EQ(caps.ModeMask, c.mask);
        EXPECT_EQ(caps.PaletteModeCount, c.paletteModes);
        EXPECT_EQ(caps.SamplesList, (Ints{3}));
        EXPECT_EQ(caps.StandardDepthLists[1], (Ints{8})) << "24-bit colour is the only standard colour mode";
        EXPECT_EQ(driver.AllowsPaletteImages(), c.paletteOptions != 0 && c.depths != 0x80);
    }
}

TEST(Capabilities, StandardModes) {
    EXPECT_TRUE(SDKDriverBaseC::IsStandardMode(0x101));
    EXPECT_TRUE(SDKDriverBaseC::IsStandardMode(0x104));
    EXPECT_TRUE(SDKDriverBaseC::IsStandardMode(0x108));
    EXPECT_TRUE(SDKDriverBaseC::IsStandardMode(0x308));
    EXPECT_TRUE(SDKDriverBaseC::IsStandardMode(0x20108)) << "palette modes count as standard";
    EXPECT_FALSE(SDKDriverBaseC::IsStandardMode(0x10102)) << "a palette word of 1 is no palette";
    EXPECT_FALSE(SDKDriverBaseC::IsStandardMode(0x102));
    EXPECT_FALSE(SDKDriverBaseC::IsStandardMode(0x304));
    EXPECT_FALSE(SDKDriverBaseC::IsStandardMode(0x310));
}

TEST(Capabilities, CompressionRowsAndTheirFlags) {
    ConfigDriver driver{ConfigNumber(1004, 0x7F), ConfigNumber(1104, 0x60), ConfigNumber(1204, 0x40)};
    const SDKCapabilities& caps = driver.Load();
    EXPECT_EQ(caps.CompressionRows[0], (Ints{1, 3, 4, 5, 34661, 6}));
    EXPECT_EQ(caps.CompressionRows[1], (Ints{34661, 6}));
    EXPECT_EQ(caps.CompressionRows[2], (Ints{6}));
    EXPECT_TRUE(caps.group3OneD && caps.group3TwoD && caps.group4 && caps.jpeg);
    EXPECT_TRUE(caps.code34661Bitonal && caps.code34661Grey && caps.jpegGrey);

    ConfigDriver plain{};
    EXPECT_EQ(plain.Load().CompressionRows[1], (Ints{1})) << "uncompressed when the model says nothing";
    EXPECT_FALSE(plain.Capabilities().jpeg);
}

TEST(Capabilities, ResolutionRangesListsAndSetsLeftToX) {
    ConfigDriver driver{ConfigNumber(5000, 0),   ConfigNumber(5001, 50),  ConfigNumber(5002, 600),
                        ConfigNumber(5003, 1),   ConfigNumber(6000, 1),   ConfigNumber(6004, 300),
                        ConfigNumber(6010, 200), ConfigNumber(6011, 300), ConfigNumber(6013, 600),
                        ConfigNumber(8000, 2)};
    const SDKCapabilities& caps = driver.Load();
    using P = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(caps.ResolutionSets[0].kind, RESOLUTION_RANGE);
    EXPECT_EQ(Parts(caps.ResolutionSets[0].values), (P{{200, 1}, {50, 1}, {600, 1}, {1, 1}}));
    EXPECT_EQ(caps.ResolutionSets[1].kind, RESOLUTION_LIST);
    EXPECT_EQ(Parts(caps.ResolutionSets[1].values), (P{{300, 1}, {200, 1}, {300, 1}}))
        << "the list ends at 6012";
    EXPECT_EQ(Parts(caps.ResolutionSets[2].values), (P{{200, 1}, {100, 1}, {1200, 1}, {100, 1}}));
    EXPECT_EQ(caps.ResolutionSets[3].kind, 2);
    EXPECT_TRUE(caps.ResolutionSets[3].values.empty());
}

TEST(Capabilities, FeatureWordAndFeederValue) {
    struct Case {
        int32_t features;
        bool keepFeederBit;
        uint32_t featureWord;
        uint32_t FeederCaps;
    };
    const Case cases[] = {
        // Flatbed, feeder, automatic source: feeder and flatbed present, source by the paper.
        {0x25, true, 0x25, 0x210003},
        // A model that refuses the feeder keeps bits 0, 1 and 17 up.
        {0x25, false, 0x1, 0x2},
        // A feeder alone also scans from the automatic source, trying the feeder first.
        {0x4, true, 0x64, 0x250001},
        // A stoppable feeder whose stop keeps feeding; stopped without that, it does not.
        {0x1C04, true, 0x1C64, 0x8250005},
        {0x404, true, 0x464, 0x8050001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        ConfigDriver driver{ConfigNumber(11100, c.features)};
        driver.keepFeederBit = c.keepFeederBit;
        const SDKCapabilities& caps = driver.Load();
        EXPECT_EQ(caps.ModelFeatureWord, c.featureWord);
        EXPECT_EQ(caps.FeederCaps, c.FeederCaps);
    }
}

TEST(Capabilities, DefaultsOfAnEmptyTable) {
    ConfigDriver driver{};
    const SDKCapabilities& caps = driver.Load();
    EXPECT_TRUE(caps.ModeList.empty());
    EXPECT_EQ(caps.ModelFeatureWord, 0x25u);
    EXPECT_EQ(caps.pagesAhead, 5);
    EXPECT_EQ(caps.queueByteLimit, 2048 * 1024);
    EXPECT_EQ(caps.MaxPagesLimit, 500);
    EXPECT_EQ(caps.ManualTimeoutMin, 3);
    EXPECT_EQ(caps.ManualTimeoutMax, 60);
    EXPECT_EQ(caps.ManualTimeoutDefault, 30);
    EXPECT_EQ(caps.rotationMode, 0) << "orientation mode 1 turns the rotation mode off";
    ASSERT_EQ(caps.DitherNames.size(), 1u);
    EXPECT_EQ(caps.DitherNames[0].text, "None");
    EXPECT_EQ(caps.DitherNames[0].value, 1);
    EXPECT_EQ(caps.brightnessMaximum, 255);
    EXPECT_EQ(caps.brightnessLevel0, 115);
    EXPECT_EQ(caps.contrastAdjustable, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(caps.PlanarList, (Ints{1}));
    EXPECT_TRUE(caps.planarFlag);
}

TEST(Capabilities, QueueLimitGranulesDitherNamesAndSwitches) {
    ConfigDriver driver{ConfigNumber(11001, 0), ConfigNumber(3200, 0),     ConfigNumber(3201, -4),
                        ConfigNumber(3203, 16), ConfigText(1050, "Plain"), ConfigText(1051, "Halftone"),
                        ConfigNumber(13001, 2), ConfigNumber(13002, 3),    ConfigNumber(11009, 1),
                        ConfigNumber(15001, 1), ConfigNumber(13400, 1)};
    const SDKCapabilities& caps = driver.Load();
    EXPECT_EQ(caps.queueByteLimit, 0x7FFFFFFF) << "0 KiB is no limit";
    EXPECT_EQ(caps.OffsetGranules, (std::array<int32_t, 2>{1, 1})) << "a granule of 0 counts as 1";
    EXPECT_EQ(caps.WidthGranules, (std::array<int32_t, 2>{-4, 16})) << "bytes stay bytes";
    ASSERT_EQ(caps.DitherNames.size(), 2u);
    EXPECT_EQ(caps.DitherNames[1].text, "Halftone");
    EXPECT_EQ(caps.DitherNames[1].value, 2);
    EXPECT_EQ(caps.rotationMode, 3);
    EXPECT_TRUE(caps.quarterTurnReversed);
    EXPECT_TRUE(caps.jpegFixUp);
    EXPECT_TRUE(caps.softwareThreshold);
}

TEST(PageSizes, TheModelsSizesThenTheScannersMaximum) {
    ConfigDriver driver{ConfigText(3001, "A4 - 210 x 297 mm,8.27in,11.69 in"),
                        ConfigText(3002, "Half,5 1/2,850 pi"),
                        ConfigText(3003, ""),  // ends the list
                        ConfigText(3004, "Never,1,1"),
                        ConfigText(3102, "8.5"),
                        ConfigText(3106, "14"),
                        ConfigText(3100, "2 in"),
                        ConfigNumber(3101, 208),
                        ConfigNumber(3108, 2550)};
    const SDKCapabilities& caps = driver.Load();
    ASSERT_EQ(caps.PageSizeList.size(), 3u);
    EXPECT_EQ(caps.PageSizeList[0].name, "A4 - 210 x 297 mm");
    EXPECT_EQ(caps.PageSizeList[0].width, PackInches(827, 100));
    EXPECT_EQ(caps.PageSizeList[0].length, PackInches(1169, 100));
    EXPECT_EQ(caps.PageSizeList[1].width, PackInches(11, 2));
    EXPECT_EQ(caps.PageSizeList[1].length, PackInches(17, 4)) << "850 pixels at 200 dots per inch";
    EXPECT_EQ(caps.PageSizeList[2].name, "Scanner's Maximum");
    EXPECT_EQ(caps.PageSizeList[2].width, PackInches(17, 2));
    EXPECT_EQ(caps.PageSizeList[2].length, PackInches(14, 1));
    EXPECT_EQ(caps.WindowLimits.minWidth.Compare(SDKRatC(2, 1)), 0);
    EXPECT_EQ(caps.WindowLimits.minWidthPixels, 208);
    EXPECT_EQ(caps.WindowLimits.extentPixels[0], 2550);
    EXPECT_EQ(caps.WindowLimits.minLength.Compare(SDKRatC(0, 1)), 0);
}

TEST(PageSizes, WithoutSizesTheModelOffersLetter) {
    ConfigDriver driver{ConfigText(3000, "Old,1,1")};
    const SDKCapabilities& caps = driver.Load();
    ASSERT_EQ(caps.PageSizeList.size(), 2u) << "the sizes start at key 3001";
    EXPECT_EQ(caps.PageSizeList[0].name, "Letter - 8.5 x 11 in");
    EXPECT_EQ(caps.PageSizeList[0].width, PackInches(17, 2));
    EXPECT_EQ(caps.PageSizeList[0].length, PackInches(11, 1));
    EXPECT_EQ(caps.PageSizeList[1].name, "Scanner's Maximum");
}

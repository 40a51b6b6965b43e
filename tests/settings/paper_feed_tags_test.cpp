// Paper feed and detection tags: the paper sources a device offers, merging forcing the page
// size, what each multifeed and power setting depends on, their texts, the tray positions, the
// bus rescan button and the feeder tags hosts see.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scoped.h"
#include "core/tags/toolkit/config_1.h"
#include "engine/model_globals.h"
#include "image_tags_fixture.h"
#include "settings/sdk_driver.h"

namespace {

// The model's own configuration; each test says what device it has.
class PaperFeedTagsTest : public ImageTagsTest {
protected:
    DeviceAbility& Ability() { return ModelGlobals().ability; }

    ScopedValue<std::array<uint16_t, 6>> m_trays{ModelGlobals().TrayPositionList, {}};
    ScopedValue<HWND> m_page{ModelGlobals().pages[static_cast<size_t>(ModelPage::Scanner)], nullptr};
};

TEST_F(PaperFeedTagsTest, TheDeviceTypeDecidesThePaperSources) {
    const struct {
        uint32_t deviceType;
        std::vector<int32_t> sources;
    } cases[] = {
        {0x04, {1, 4}},        // a duplex feeder
        {0x24, {0, 1, 2, 4}},  // a duplex feeder with a flatbed
        {0x30, {0, 1, 2}},     // a simplex feeder with a flatbed
        {0x10, {1}},           // a simplex feeder
        {0x80, {2}},           // a flatbed
        {0x00, {0, 1, 2, 4}},  // a device that says nothing
    };
    for (const auto& c : cases) {
        Ability().DeviceType = c.deviceType;
        EXPECT_EQ(Choices(ModelTag::PaperSourceCombo), c.sources) << std::hex << c.deviceType;
        EXPECT_EQ(Tag(ModelTag::PaperSourceCombo).GetChoice()->GetLongDefault(0), c.sources.front());
    }
    Ability().DeviceType = 0x04;
    EXPECT_EQ(Long(ModelTag::PaperSourceCombo), 1) << "a source the device lacks reads as its first";
    Set(ModelTag::PaperSourceCombo, 4);
    EXPECT_EQ(Text(ModelTag::PaperSourceCombo), "Merge Two Sides into One Image");
}

// Merged sides come as the device finds them: reading the source makes the page size
// "Automatic", and only once, for writing the page size resets the host's scan window.
TEST_F(PaperFeedTagsTest, MergingTheSidesMakesThePageSizeAutomatic) {
    ModelGlobalsC& globals = ModelGlobals();
    ScopedValue<std::vector<PageSizeChoice>> choices(
        globals.PageSizeChoices, {{.name = "Letter - 8.5 x 11 in", .width = 2550, .length = 3300},
                                  {.name = "Scanner's Maximum"},
                                  {.name = "Automatic", .width = -1, .length = -1}});
    ScopedValue<bool> built(globals.pageSizeChoicesBuilt, true);
    ScopedValue<int32_t> automatic(globals.automaticPageSizeIndex, 2);
    ScopedValue<int32_t> maximum(globals.maximumPageSizeIndex, 1);
    ScopedValue<int32_t> chosen(globals.defaultPageSizeIndex, 0);
    Ability().DeviceType = DeviceTypeBit::Duplex;
    Tag(ModelTag::PageSize).SetAscii("Letter - 8.5 x 11 in");
    Set(ModelTag::PaperSourceCombo, 1);
    EXPECT_TRUE(Tag(ModelTag::LengthDetection).IsEnabled());
    EXPECT_FALSE(Tag(ModelTag::PunchHoleRemoval).IsEnabled());

    Set(ModelTag::PaperSourceCombo, 4);
    EXPECT_EQ(Long(ModelTag::PaperSourceCombo), 4);
    EXPECT_EQ(Tag(ModelTag::PageSize).GetAscii(), "Automatic");
    EXPECT_EQ(Long(ModelTag::AutoCrop), 1);
    EXPECT_FALSE(Tag(ModelTag::LengthDetection).IsEnabled()) << "an automatic page has no length to check";
    EXPECT_TRUE(Tag(ModelTag::PunchHoleRemoval).IsEnabled());

    Set(ModelTag::AutoCrop, 0);
    Long(ModelTag::PaperSourceCombo);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 0) << "a page size already automatic is not written again";
}

TEST_F(PaperFeedTagsTest, FlatbedSourcesHaveNoTransportTimeout) {
    Ability().DeviceType = 0x24;
    for (int32_t source : {0, 1, 2, 4}) {
        Set(ModelTag::PaperSourceCombo, source);
        EXPECT_EQ(Tag(ModelTag::TransportTimeout).IsEnabled(), source != 2) << source;
        EXPECT_EQ(Tag(ModelTag::TransportTimeoutValue).IsDisabled(), source == 2) << source;
    }
}

// The time-out's label is greyed with its text, on the Scanner page while it is open, and a
// page that has closed is left alone.
TEST_F(PaperFeedTagsTest, TheTransportTimeoutLabelFollowsTheOpenScannerPage) {
    constexpr int LABEL = 2066;
    HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    HWND label = CreateWindowExA(0, "STATIC", "&Transport Timeout:", WS_CHILD, 0, 0, 10, 10, page,
                                 reinterpret_cast<HMENU>(LABEL), nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    ModelGlobals().pages[static_cast<size_t>(ModelPage::Scanner)] = page;

    Ability().DeviceType = 0x24;
    Set(ModelTag::PaperSourceCombo, 2);
    EXPECT_TRUE(Tag(ModelTag::TransportTimeoutValue).IsDisabled());
    EXPECT_FALSE(IsWindowEnabled(label));
    Set(ModelTag::PaperSourceCombo, 1);
    EXPECT_FALSE(Tag(ModelTag::TransportTimeoutValue).IsDisabled());
    EXPECT_TRUE(IsWindowEnabled(label));

    DestroyWindow(page);
    Set(ModelTag::PaperSourceCombo, 2);
    EXPECT_TRUE(Tag(ModelTag::TransportTimeoutValue).IsDisabled()) << "a handle left behind is no page";
}

TEST_F(PaperFeedTagsTest, MultifeedSettingsFollowTheDetections) {
    EXPECT_FALSE(Tag(ModelTag::MultifeedStopScan).IsEnabled()) << "with every detection off";
    Ability().ScannerCapability0 = Capability0::UltrasonicMultifeed;
    Ability().ScannerCapability2 = Capability2::MultifeedReaction;
    Set(ModelTag::UltrasonicDetection, 1);
    EXPECT_TRUE(Tag(ModelTag::MultifeedStopScan).IsEnabled());
    EXPECT_TRUE(Tag(ModelTag::UltrasonicSensitivity).IsEnabled());
    EXPECT_FALSE(Tag(ModelTag::MultifeedReaction).IsEnabled()) << "while the scan is not stopped";
    Set(ModelTag::MultifeedStopScan, 1);
    EXPECT_TRUE(Tag(ModelTag::MultifeedReaction).IsEnabled());
    EXPECT_TRUE(Tag(ModelTag::MultifeedReaction).IsAvailable());
    EXPECT_EQ(Text(ModelTag::MultifeedReaction), "Stop");

    Set(ModelTag::UltrasonicDetection, 0);
    EXPECT_FALSE(Tag(ModelTag::MultifeedStopScan).IsEnabled());
    EXPECT_EQ(Long(ModelTag::MultifeedReaction), 0) << "reads as disabled";
}

TEST_F(PaperFeedTagsTest, DevicesWithThreeSensorsShowEachSensor) {
    Ability().ScannerCapability0 = Capability0::UltrasonicMultifeed;
    Ability().ScannerCapability2 = Capability2::PerSensorUltrasonic;
    for (uint8_t sensors : {2, 3}) {
        Ability().UltrasonicSensorCount = sensors;
        const bool perSensor = sensors == 3;
        EXPECT_EQ(Tag(ModelTag::UltrasonicSensorLeft).IsAvailable(), perSensor) << int(sensors);
        EXPECT_EQ(Tag(ModelTag::UltrasonicDetection).IsAvailable(), !perSensor) << int(sensors);
        const std::vector<int32_t> offered = perSensor ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{0};
        EXPECT_EQ(Choices(ModelTag::UltrasonicSensorRight), offered) << int(sensors);
    }
    Set(ModelTag::UltrasonicSensorMiddle, 1);
    EXPECT_TRUE(Tag(ModelTag::MultifeedStopScan).IsEnabled());
    EXPECT_EQ(Tag(ModelTag::UltrasonicSensorLeft).GetLinkedControl(2), 2064);
    EXPECT_EQ(Tag(ModelTag::UltrasonicSensorMiddle).GetLinkedControl(0), 0);
}

TEST_F(PaperFeedTagsTest, HardwareSwitchesShowWhereTheDeviceHasThem) {
    const struct {
        ModelTag tag;
        uint32_t DeviceAbility::*word;
        uint32_t bit;
    } cases[] = {
        {ModelTag::StapleDetection, &DeviceAbility::ScannerCapability2, Capability2::StapleDetection},
        {ModelTag::ThinPaper, &DeviceAbility::ScannerCapability2, Capability2::ThinPaper},
        {ModelTag::TrayPosition, &DeviceAbility::ScannerCapability2, Capability2::TrayPosition},
        {ModelTag::UltrasonicSensitivity, &DeviceAbility::ScannerCapability2,
         Capability2::UltrasonicSensitivity},
        {ModelTag::MultifeedReaction, &DeviceAbility::ScannerCapability2, Capability2::MultifeedReaction},
        {ModelTag::PowerSaving, &DeviceAbility::ScannerCapability1, Capability1::EnergySaver},
        {ModelTag::PowerSavingValue, &DeviceAbility::ScannerCapability1, Capability1::EnergySaver},
        {ModelTag::PowerOffCheck, &DeviceAbility::ScannerCapability1, Capability1::PowerOffTimer},
        {ModelTag::PowerOffValue, &DeviceAbility::ScannerCapability1, Capability1::PowerOffTimer},
    };
    for (const auto& c : cases) {
        Ability() = DeviceAbility{};
        EXPECT_FALSE(Tag(c.tag).IsAvailable()) << ModelTagName(c.tag);
        Ability().*c.word = c.bit;
        EXPECT_TRUE(Tag(c.tag).IsAvailable()) << ModelTagName(c.tag);
    }
    EXPECT_TRUE(Tag(ModelTag::PowerSavingCheck).IsDisabled()) << "always greyed";
}

TEST_F(PaperFeedTagsTest, TimeTextsTakeTheirUnitsInTheRightNumber) {
    EXPECT_EQ(Text(ModelTag::PowerSavingValue), "15 minutes");
    Set(ModelTag::PowerSaving, 1);
    EXPECT_EQ(Text(ModelTag::PowerSavingValue), "1 minute");
    EXPECT_EQ(Text(ModelTag::PowerOffValue), "240 minutes");
    EXPECT_EQ(Text(ModelTag::TransportTimeoutValue), "0 second");
    Set(ModelTag::TransportTimeout, 2);
    EXPECT_EQ(Text(ModelTag::TransportTimeoutValue), "2 seconds");
}

TEST_F(PaperFeedTagsTest, PowerOffComesNoSoonerThanPowerSaving) {
    Set(ModelTag::PowerSaving, 20);
    EXPECT_EQ(Tag(ModelTag::PowerOff).GetChoice()->GetLong(CHOICE_INDEX_FIRST), 20);
    EXPECT_EQ(Tag(ModelTag::PowerOff).GetChoice()->GetLong(CHOICE_INDEX_LAST), 480);
    Set(ModelTag::PowerOff, 10);
    EXPECT_EQ(Long(ModelTag::PowerOff), 20);

    Set(ModelTag::PowerSavingCheck, 0);
    EXPECT_FALSE(Tag(ModelTag::PowerSaving).IsEnabled());
    EXPECT_EQ(Tag(ModelTag::PowerOff).GetChoice()->GetLong(CHOICE_INDEX_FIRST), 0);
    Set(ModelTag::PowerOffCheck, 0);
    EXPECT_FALSE(Tag(ModelTag::PowerOff).IsEnabled());
    EXPECT_FALSE(Tag(ModelTag::PowerOffValue).IsEnabled());
}

TEST_F(PaperFeedTagsTest, TrayPositionsComeFromTheDevice) {
    EXPECT_TRUE(Choices(ModelTag::TrayPosition).empty()) << "before the device reported any";
    EXPECT_EQ(Long(ModelTag::TrayPosition), 0);

    ModelGlobals().TrayPositionList = {100, 300, 500, 0, 700, 0};
    EXPECT_EQ(Choices(ModelTag::TrayPosition), (std::vector<int32_t>{100, 300, 500}));
    EXPECT_EQ(Long(ModelTag::TrayPosition), 100) << "the first position by default";
    Set(ModelTag::TrayPosition, 500);
    EXPECT_EQ(Long(ModelTag::TrayPosition), 500);
    Set(ModelTag::TrayPosition, 700);
    EXPECT_EQ(Long(ModelTag::TrayPosition), 100) << "a position past the end of the list is none";
}

// The button rescans the bus and has the scanner choice list what it found; it reads 0, so
// that it can be pressed again.
TEST_F(PaperFeedTagsTest, TheRescanButtonRenewsTheScannerChoice) {
    auto& scannerChoice = driver.TagAs<SDKTagConfig_1C>(ModelTag::Config_1);
    EXPECT_TRUE(Tag(ModelTag::Rescan).IsEnabled()) << "this model has no Citrix tag";
    Set(ModelTag::Rescan, 0);
    EXPECT_TRUE(scannerChoice.AcceptsAnyText()) << "0 does nothing";

    Set(ModelTag::Rescan, 1);
    EXPECT_FALSE(scannerChoice.AcceptsAnyText());
    EXPECT_FALSE(scannerChoice.IsListBuilt());
    EXPECT_EQ(Long(ModelTag::Rescan), 0);
    EXPECT_FALSE(Tag(ModelTag::Rescan).IsPersistent());
}

// This model's feature word offers no manual feed: the tags keep out of the hosts' sight.
TEST_F(PaperFeedTagsTest, ManualFeedingIsOffAndUnnumbered) {
    EXPECT_EQ(Tag(ModelTag::ManualFeed).GetID(), 0);
    EXPECT_EQ(Choices(ModelTag::ManualFeed), std::vector<int32_t>{0});
    EXPECT_EQ(Text(ModelTag::ManualFeed), "Off");
    EXPECT_EQ(Tag(ModelTag::ManualTimeout).GetID(), 0);
    EXPECT_FALSE(Tag(ModelTag::ManualTimeout).IsEnabled());
    EXPECT_EQ(Long(ModelTag::ManualTimeout), 0);
    EXPECT_EQ(Tag(ModelTag::NopageTimeout).GetID(), 5361);
    EXPECT_EQ(Long(ModelTag::NopageTimeout), 250);
    EXPECT_EQ(Tag(ModelTag::Feeder).GetID(), 1283);
    EXPECT_EQ(Choices(ModelTag::Feeder),
              std::vector<int32_t>{static_cast<int32_t>(driver.Capabilities().FeederCaps)});
}

TEST_F(PaperFeedTagsTest, PrintheadCleaningNeedsTheExternalImprinterOn) {
    ScopedValue<bool> present(ModelGlobals().ExternalImprinterPresent, false);
    Set(ModelTag::ExternalImprinter, 1);
    EXPECT_FALSE(Tag(ModelTag::CleanPrinthead).IsAvailable()) << "the device reported none";
    ModelGlobals().ExternalImprinterPresent = true;
    EXPECT_TRUE(Tag(ModelTag::CleanPrinthead).IsAvailable());
    Set(ModelTag::ExternalImprinter, 0);
    EXPECT_FALSE(Tag(ModelTag::CleanPrinthead).IsAvailable()) << "the imprinter is switched off";
}

}  // namespace

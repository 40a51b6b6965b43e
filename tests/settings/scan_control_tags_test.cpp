#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/standin_api.h"
#include "core/settings/setscan.h"
#include "dialog_watcher.h"
#include "error_boxes.h"
#include "engine/model_globals.h"
#include "host_tags_fixture.h"
#include "qdloc/qdloc_standin.h"

namespace {

constexpr uint16_t TAG_ID_CONFIG_1 = 1537;
constexpr int32_t MODIFY_ADD_EXCLUDED = 1;

using ScanControlTagsTest = HostTagsTest;

SDKTagConfig_1C& ScannerChoice(SDK_DRIVERC& driver) {
    return driver.TagAs<SDKTagConfig_1C>(ModelTag::Config_1);
}

}  // namespace

TEST_F(ScanControlTagsTest, HostLimitsOfferTheOneValueTheDriverSupports) {
    const struct {
        ModelTag tag;
        int32_t value;
    } cases[] = {
        {ModelTag::MaxTime, 10},
        {ModelTag::Bufsize, 8192},
        {ModelTag::Bell, 0},
        {ModelTag::MaxPages, 500},  // the configuration's page limit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Choices(c.tag), std::vector<int32_t>{c.value})
            << kModelTagNames[static_cast<size_t>(c.tag)];
        EXPECT_EQ(Long(c.tag), c.value);
    }
    // The host may narrow the driver's lists.
    constexpr uint16_t TAG_ID_USE_OLD_AFFECTS = 5374;
    EXPECT_EQ(Choices(ModelTag::UseOldAffects), (std::vector<int32_t>{0, 1}));
    driver.ModifyChoiceLong(TAG_ID_USE_OLD_AFFECTS, MODIFY_ADD_EXCLUDED, 0);
    EXPECT_EQ(Choices(ModelTag::UseOldAffects), std::vector<int32_t>{1});
}

TEST_F(ScanControlTagsTest, ScanAheadMayHoldUpToThePageLimit) {
    const std::unique_ptr<SDKChoiceBaseC> choice = Tag(ModelTag::ScanAheadMaxPages).GetChoice();
    EXPECT_EQ(choice->GetLong(CHOICE_INDEX_FIRST), 0);
    EXPECT_EQ(choice->GetLong(CHOICE_INDEX_LAST), 500);
    EXPECT_EQ(Long(ModelTag::ScanAheadMaxPages), 0);
    EXPECT_EQ(Choices(ModelTag::ScanAhead), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Long(ModelTag::ScanAhead), 0);
}

TEST_F(ScanControlTagsTest, SwitchingScanAheadOffStopsARunningScan) {
    driver.MarkScanRunning(true);
    // A request of the start's defaults stands until the next scan start clears it.
    const bool requestedBefore = driver.IsScanStopRequested();
    Set(ModelTag::ScanAhead, 1);
    EXPECT_EQ(driver.IsScanStopRequested(), requestedBefore) << "switching it on only stores it";
    EXPECT_EQ(Long(ModelTag::ScanAhead), 1);
    Set(ModelTag::ScanAhead, 0);
    EXPECT_TRUE(driver.IsScanStopRequested());
}

TEST_F(ScanControlTagsTest, ScanAheadOffBetweenBatchesIsOnlyRecorded) {
    // Between batches the request waits for the next scan start, which clears it before its
    // batch begins (the driver tests show that batch scanning every sheet).
    Set(ModelTag::ScanAhead, 0);
    EXPECT_TRUE(driver.IsScanStopRequested());
    EXPECT_EQ(driver.GetPagesAhead(), 0);
}

TEST_F(ScanControlTagsTest, PagesScannedAheadComeFromTheScanQueue) {
    Set(ModelTag::ScanAheadPages, 7);
    EXPECT_EQ(Long(ModelTag::ScanAheadPages), driver.GetPagesAhead());
    EXPECT_EQ(Long(ModelTag::ScanAheadPages), 0) << "no page is scanned ahead outside a scan";
}

TEST_F(ScanControlTagsTest, TheHostsYieldProcedureBecomesTheDriversAndItsPreviewCallbackSurvivesDefaults) {
    Set(ModelTag::YieldProc, 0x401000);
    EXPECT_EQ(driver.YieldProc(), 0x401000u);

    Set(ModelTag::PreviewCallback, 0x402000);
    driver.TagSetDefault(0);
    EXPECT_EQ(Long(ModelTag::PreviewCallback), 0x402000);
}

TEST_F(ScanControlTagsTest, PreviewModeFollowsPreviewSpeedAndThePixelClass) {
    driver.Caps().PreviewModes = {7, 8, 9};
    Set(ModelTag::PreviewSpeed, 0);
    EXPECT_EQ(Long(ModelTag::PreviewMode), 0);
    Set(ModelTag::PreviewSpeed, 1);
    const int32_t expected[] = {7, 8, 9};
    EXPECT_EQ(Long(ModelTag::PreviewMode), expected[driver.GetPixelClass()]);
}

TEST_F(ScanControlTagsTest, PreviewSpeedIsNamedByItsPlaceInTheChoice) {
    EXPECT_EQ(Long(ModelTag::PreviewSpeed), 1);
    EXPECT_EQ(Tag(ModelTag::PreviewSpeed).GetChoiceText(0, 0), "Normal");
    EXPECT_EQ(Tag(ModelTag::PreviewSpeed).GetChoiceText(1, 0), "Fast");
    // With "Normal" taken away by the host, the one entry left is the first.
    driver.TagAs<SDKTagLongC>(ModelTag::PreviewSpeed).AddExcludedValue(0);
    EXPECT_EQ(Choices(ModelTag::PreviewSpeed), std::vector<int32_t>{1});
    EXPECT_EQ(Tag(ModelTag::PreviewSpeed).GetValueText(0, 0), "Normal");
}

TEST_F(ScanControlTagsTest, JobSeparationIsOff) {
    EXPECT_EQ(Choices(ModelTag::DetectJobSep), std::vector<int32_t>{0});
    Set(ModelTag::DetectJobSep, 3);
    EXPECT_EQ(Long(ModelTag::DetectJobSep), 0);
    EXPECT_EQ(Tag(ModelTag::DetectJobSep).GetValueText(0, 0), "Off");
    EXPECT_EQ(Tag(ModelTag::DetectJobSep).GetChoiceText(0, 0), "Off");
}

TEST_F(ScanControlTagsTest, SoftwareFeaturesFollowTheConfiguration) {
    const struct {
        bool threshold;
        bool orientationHandled;
        int32_t orientationMode;
        int32_t driverOptions;
        int32_t features;
    } cases[] = {
        {false, false, 1, 0, 0}, {false, true, 1, 0, 1}, {false, true, 2, 0, 0}, {false, false, 1, 1, 2},
        {false, true, 1, 1, 3},  {false, true, 1, 2, 1}, {true, false, 2, 0, 3},
    };
    for (const auto& c : cases) {
        SDKCapabilities& caps = driver.Caps();
        caps.softwareThreshold = c.threshold;
        caps.orientationHandled = c.orientationHandled;
        caps.orientationMode = c.orientationMode;
        caps.driverOptions = c.driverOptions;
        EXPECT_EQ(Long(ModelTag::SoftwareFeatures), c.features)
            << c.threshold << c.orientationHandled << c.orientationMode << c.driverOptions;
    }
}

TEST_F(ScanControlTagsTest, IdentityTextsAreTheMakersAndTheDevicesWhateverWasSet) {
    Tag(ModelTag::Manufacturer).SetAscii("Someone Else");
    EXPECT_EQ(Text(ModelTag::Manufacturer), "Trelmar");

    ScopedValue<std::string> model(ModelGlobals().modelName, "KM772ZTP");
    Tag(ModelTag::ScannerModel).SetAscii("Other");
    EXPECT_EQ(Text(ModelTag::ScannerModel), "KM772ZTP");
    ModelGlobals().modelName.clear();
    EXPECT_EQ(Text(ModelTag::ScannerModel), "") << "empty before the device library reported one";
}

TEST_F(ScanControlTagsTest, WithoutAScannerTheDriverReportsNoneConnected) {
    Set(ModelTag::ScannerConnected, 1);
    EXPECT_EQ(Long(ModelTag::ScannerConnected), 0);
    EXPECT_FALSE(Tag(ModelTag::ScannerConnected).IsDisabled());
}

TEST_F(ScanControlTagsTest, DialogFlagsTellWhichDialogsExist) {
    EXPECT_EQ(Long(ModelTag::MoreSettings), 1) << "the driver names a more-settings template";
    EXPECT_EQ(Long(ModelTag::ExtendedDialog), 0) << "the module holds no EXTENDEDDIALOG";
    EXPECT_EQ(Choices(ModelTag::ExtendedDialog), std::vector<int32_t>{0});
}

TEST_F(ScanControlTagsTest, TheAboutTextsCarryTheYearAndTheCopyrightSignOfTheLanguage) {
    EXPECT_EQ(TextChoices(ModelTag::CopyrightYear), std::vector<std::string>{"2019"});
    const std::vector<std::string> notice = TextChoices(ModelTag::CopyrightInfo);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_NE(notice[0].find("\xA9 2019 Trelmar"), std::string::npos) << notice[0];

    // A Japanese user's code page has no copyright sign.
    const auto failNext = reinterpret_cast<StandinFailNextProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("qdloc.dll"), STANDIN_FAIL_NEXT)));
    ASSERT_NE(failNext, nullptr);
    constexpr int32_t JAPANESE = 1041;
    failNext(QdlocOrdinal::LANGUAGE_ID, JAPANESE);
    const std::vector<std::string> plain = TextChoices(ModelTag::CopyrightInfo);
    EXPECT_NE(plain[0].find("(C) 2019 Trelmar"), std::string::npos) << plain[0];
}

TEST_F(ScanControlTagsTest, OnlyTheHostsViewOfTheScannerIsKeptInPresets) {
    for (ModelTag tag : {ModelTag::PreviewMode, ModelTag::PreviewSpeed, ModelTag::DetectJobSep,
                         ModelTag::Manufacturer, ModelTag::ScannerModel}) {
        EXPECT_TRUE(Tag(tag).IsPersistent()) << kModelTagNames[static_cast<size_t>(tag)];
    }
    for (ModelTag tag : {ModelTag::MaxPages, ModelTag::ScannerID, ModelTag::ScanAhead, ModelTag::YieldProc,
                         ModelTag::Config_1, ModelTag::Configurations, ModelTag::CopyrightInfo}) {
        EXPECT_FALSE(Tag(tag).IsPersistent()) << kModelTagNames[static_cast<size_t>(tag)];
    }
}

// The scanner choice --------------------------------------------------------------------

TEST_F(ScanControlTagsTest, TheScannerChoiceStartsFromSetscanWithoutListingDevices) {
    files.perUser.Write(section.c_str(), "Model", "KM772ZTP");
    files.perUser.Write(section.c_str(), "Connection", "None");
    Tag(ModelTag::Config_1).SetAllDefaults();
    EXPECT_TRUE(ScannerChoice(driver).AcceptsAnyText());
    EXPECT_FALSE(ScannerChoice(driver).IsListBuilt()) << "defaulting enumerates nothing";
    EXPECT_EQ(Text(ModelTag::Config_1), "KM772ZTP on None");
    EXPECT_EQ(TextChoices(ModelTag::Configurations), std::vector<std::string>{"Select Device"});
}

TEST_F(ScanControlTagsTest, AHostIsOfferedTheDevicesTheTransportsList) {
    ConfigureConnection(1, section + " on Network - 10.0.0.5:57262\\SCAN1");
    ConfigureConnection(2, section + " on Network - \\\\SERVER1\\SCAN2", "operator");
    driver.Open("None");

    char text[256] = "";
    driver.TagGetAscii(TAG_ID_CONFIG_1, sizeof text, text);
    EXPECT_FALSE(ScannerChoice(driver).AcceptsAnyText()) << "a host message ends the free text";
    const std::vector<std::string> expected = {"KM772ZTP on Network - 10.0.0.5:57262\\SCAN1",
                                               "KM772ZTP on Network - \\\\SERVER1\\SCAN2"};
    EXPECT_EQ(TextChoices(ModelTag::Config_1), expected);
    EXPECT_EQ(driver.GetChoiceAscii(TAG_ID_CONFIG_1, 1), expected[1]);
    EXPECT_TRUE(driver.GetStateFlag()) << "listing keeps the device the driver has";
    EXPECT_FALSE(driver.IsListingDevices());

    // Chosen by the host, it becomes the stored choice.
    driver.TagSetAscii(TAG_ID_CONFIG_1, expected[1].c_str());
    EXPECT_EQ(files.perUser.Read(section.c_str(), "Model"), "KM772ZTP");
    EXPECT_EQ(files.perUser.Read(section.c_str(), "Connection"), "Network - \\\\SERVER1\\SCAN2");
}

TEST_F(ScanControlTagsTest, TheListIsKeptUntilAFreshOneIsWanted) {
    ScannerChoice(driver).StopAcceptingAnyText();
    EXPECT_EQ(TextChoices(ModelTag::Config_1), std::vector<std::string>{"No Devices Found"});
    EXPECT_EQ(Tag(ModelTag::Config_1).GetChoice()->GetItem(0)->value, 0);

    ConfigureConnection(1, section + " on Network - 10.0.0.5:57262\\SCAN1");
    EXPECT_EQ(TextChoices(ModelTag::Config_1), std::vector<std::string>{"No Devices Found"});
    ScannerChoice(driver).ForgetDeviceList();
    EXPECT_EQ(TextChoices(ModelTag::Config_1),
              std::vector<std::string>{"KM772ZTP on Network - 10.0.0.5:57262\\SCAN1"});
    EXPECT_EQ(Tag(ModelTag::Config_1).GetChoice()->GetItem(0)->value, CONFIG_DRIVER_OPTIONS_SECTION);
}

TEST_F(ScanControlTagsTest, SettingTheChoiceStoresItsPartsWhole) {
    const std::string longConnection = "Network - 10.0.0.5:57262\\" + std::string(200, 'S');
    const struct {
        std::string choice;
        bool writes;
        std::string model;
        std::string connection;
    } cases[] = {
        {"KM772ZTP on None", true, "KM772ZTP", "None"},
        {"KM772ZTP on " + longConnection, true, "KM772ZTP", longConnection},
        {"KM772ZTP on Network - \\\\SERVER on 2\\S", true, "KM772ZTP on Network - \\\\SERVER", "2\\S"},
        {"KM772ZTP", false, "", ""},
        {"KM772ZTP on ", false, "", ""},
    };
    for (const auto& c : cases) {
        files.perUser.Write(section.c_str(), "Model", "before");
        files.perUser.Write(section.c_str(), "Connection", "before");
        Tag(ModelTag::Config_1).SetAscii(c.choice.c_str());
        EXPECT_EQ(files.perUser.Read(section.c_str(), "Model"), c.writes ? c.model : "before") << c.choice;
        char connection[512] = "";
        ReadSetscanString(section.c_str(), "Connection", "", connection, sizeof connection);
        EXPECT_EQ(connection, c.writes ? c.connection : "before") << c.choice;
    }

    // Read back whole at the next defaults.
    Tag(ModelTag::Config_1).SetAscii(("KM772ZTP on " + longConnection).c_str());
    Tag(ModelTag::Config_1).SetAscii("");
    Tag(ModelTag::Config_1).SetAllDefaults();
    EXPECT_EQ(ScannerChoice(driver).SDKTagAsciiC::GetAscii(), "KM772ZTP on " + longConnection);
}

TEST_F(ScanControlTagsTest, ChoosingNoDevicesFoundForgetsTheConnection) {
    files.perUser.Write(section.c_str(), "Model", "KM772ZTP");
    files.perUser.Write(section.c_str(), "Connection", "None");
    driver.TagSetAscii(TAG_ID_CONFIG_1, "No Devices Found");
    EXPECT_EQ(files.perUser.Read(section.c_str(), "Connection"), "");
    EXPECT_EQ(files.perUser.Read(section.c_str(), "Model"), "KM772ZTP");
}

TEST_F(ScanControlTagsTest, TheStoredChoiceOfNoneConfiguresTheDriverWithoutAScanner) {
    files.perUser.Write(section.c_str(), "Model", "KM772ZTP");
    files.perUser.Write(section.c_str(), "Connection", "None");
    driver.CheckConfiguration();
    EXPECT_TRUE(driver.GetStateFlag()) << "the simulated device is open";
    EXPECT_EQ(Text(ModelTag::ScannerID), "KM772ZTP");
}

TEST_F(ScanControlTagsTest, AStoredScannerThatCannotBeReachedFailsTheConfiguration) {
    files.perUser.Write(section.c_str(), "Model", "KM772ZTP");
    // A SCSI device opens, but no adapter answers its INQUIRY: the driver is not configured.
    const struct {
        const char* connection;
        IsisError error;
    } cases[] = {
        {"STI - 0001", PIX_ERR_PARAM},  // no still-image device of that name is listed
        {"SCSI 3", PIX_ERR_NOTCONFIGURED},
        {"Network - 127.0.0.1:1\\SCAN1", PIX_ERR_SOCKET_CONNECT},  // nothing listens there
    };
    // Between its two looks the driver offers the configure dialog, which the user cancels,
    // or the box that says it cannot be made, which the user answers.
    dialogs::DialogWatcher configure({"Configure Device Settings"}, dialogs::Press(IDCANCEL));
    ErrorBoxUser user("Dialog Error", {IDOK});
    for (const auto& [connection, error] : cases) {
        files.perUser.Write(section.c_str(), "Connection", connection);
        try {
            driver.CheckConfiguration();
            ADD_FAILURE() << connection << " was accepted";
        } catch (IsisError code) {
            EXPECT_EQ(code, error) << connection;
        }
        EXPECT_FALSE(driver.GetStateFlag()) << connection;
    }
}

// Image mode tags: the page sources a device offers, the packed Mode over the format tags,
// the main page's mode list that keeps each side's images in line, the views of the selected
// side, and the switch that makes both sides alike.

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "image_tags_fixture.h"
#include "platform/isis_runtime.h"
#include "qdloc/qdloc_standin.h"
#include "resources/ppg_main.h"

namespace {

// Sets image mode tags on a test driver and checks how one write spreads: Mode unpacks into the
// format tags, the mode list stores each side's image, and the views write the setting of the
// selected side. The tests change three kinds of shared state, namely the driver's capabilities,
// the model's ability record and the selected window. What a view reads or writes depends on the
// window and mode chosen before it, so that order matters throughout. BothSide carries writes over
// to the other side, except while saved settings are being restored.
constexpr uint16_t TAG_ID_SCAN_TYPE = 1300;

// Capability bits of the mode mask for the modes below.
constexpr uint32_t MASK_BITONAL = 1u << 0;
// The bit number is the mode's bits per pixel less one: bit 0 for 1 bit, bit 7 for 8 bits and bit
// 23 for 24 bits.
constexpr uint32_t MASK_GREY_8 = 1u << 7;
constexpr uint32_t MASK_COLOUR_24 = 1u << 23;
constexpr uint32_t MASK_TWO_OR_FOUR_BIT_PALETTE = 0xC0000000;

class ImageModeTagsTest : public ImageTagsTest {
protected:
    // The modes the capabilities offer, all of them standard ones.
    void OfferModes(std::vector<uint32_t> modes, uint32_t mask, int32_t paletteModes = 0) {
        // In a mode word the low byte holds the bits per sample and the next byte the samples:
        // 0x308 is 3 samples of 8 bits. 0x20108 is 1 sample of 8 bits with a 2 above it for the
        // optimised palette.
        SDKCapabilities& caps = driver.Caps();
        caps.ModeList = modes;
        caps.StandardModeList = modes;
        // The list and the mask have to fit together, so a test passes the bit of every mode it
        // lists.
        caps.ModeMask = mask;
        caps.PaletteModeCount = paletteModes;
    }
    std::vector<int32_t> ModeChoices() { return Choices(ModelTag::Mode); }

    // A failed ASSERT only leaves this helper, not the test that called it, but the test is still
    // marked as failed.
    void SwitchOnFrontSecondWindow() {
        Set(ModelTag::FrontImage, ImageMode::Gray);
        Set(ModelTag::FrontWindowSecond, 1);
        ASSERT_EQ(Long(ModelTag::FrontWindowSecond), 1);
    }
};

TEST_F(ImageModeTagsTest, TheDeviceTypeDecidesThePageSources) {
    // Source 0, automatic, is in each list and stays the default, even before a device has been
    // read.
    const struct {
        uint32_t deviceType;
        std::vector<int32_t> sources;
    } cases[] = {
        {0x14, {0, 3, 4, 6}},     // a duplex feeder
        {0x10, {0, 3}},           // a simplex feeder
        {0x34, {0, 2, 3, 4, 6}},  // a duplex feeder with a flatbed
        {0x80, {0, 2}},           // a flatbed
        {0x00, {0}},              // no device read yet
    };
    for (const auto& c : cases) {
        // The ability record is read afresh for each list, so no restart is needed between the
        // cases.
        ModelGlobals().ability.DeviceType = c.deviceType;
        EXPECT_EQ(Choices(ModelTag::ScanType), c.sources) << std::hex << c.deviceType;
        EXPECT_EQ(DefaultOf(ModelTag::ScanType), 0);
    }
}

TEST_F(ImageModeTagsTest, HostsSeeTheDuplexFeedersSourcesUnderTagId1300) {
    // Goes through the driver's calls by tag id, as a host does, rather than through the tag
    // object. The count is fatal because the loop below relies on four entries.
    ASSERT_EQ(driver.GetChoiceCount(TAG_ID_SCAN_TYPE), 4);
    std::vector<int32_t> offered;
    for (int32_t i = 0; i < 4; ++i) offered.push_back(driver.GetChoiceLong(TAG_ID_SCAN_TYPE, i));
    EXPECT_EQ(offered, (std::vector<int32_t>{0, 3, 4, 6}));
    EXPECT_EQ(Words(ModelTag::ScanType),
              (std::vector<std::string>{"Automatic", "Feeder", "Duplex", "Back Only"}));
    EXPECT_TRUE(Tag(ModelTag::ScanType).IsPersistent());
}

TEST_F(ImageModeTagsTest, TwainPageModeIsTheOnlyChoiceWithoutTheBatchFeature) {
    driver.Caps().ModelFeatureWord = 0x4;
    EXPECT_EQ(Choices(ModelTag::TwainScanMode), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Words(ModelTag::TwainScanMode), (std::vector<std::string>{"Batch", "Page"}));
    // Without the feature the tag also reads "Page", so its value stays within the list it offers.
    driver.Caps().ModelFeatureWord = 0x1;
    EXPECT_EQ(Choices(ModelTag::TwainScanMode), (std::vector<int32_t>{1}));
    EXPECT_EQ(Text(ModelTag::TwainScanMode), "Page");
}

// Mode ---------------------------------------------------------------------------------------

TEST_F(ImageModeTagsTest, ModeLimitAndDialogsNarrowTheOfferedModes) {
    constexpr int32_t FLAG_ONE_MODE = 0x01, FLAG_STANDARD = 0x10, FLAG_ALL = 0x40;
    OfferModes({0x101, 0x108, 0x308, 0x20108},
               MASK_BITONAL | MASK_GREY_8 | MASK_COLOUR_24 | MASK_TWO_OR_FOUR_BIT_PALETTE, 1);
    // OfferModes makes every mode a standard one; this shortens the standard list so that its
    // dialog case differs from the full one.
    driver.Caps().StandardModeList = {0x101, 0x108};
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x101, 0x108, 0x308, 0x20108}));

    // The limit names the modes to take away, not those to keep: the 24-bit bit removes 0x308.
    Set(ModelTag::ModeLimit, static_cast<int32_t>(MASK_COLOUR_24));
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x101, 0x108, 0x20108}));
    // The limit would also narrow the dialog lists, so it is cleared first.
    Set(ModelTag::ModeLimit, 0);

    const struct {
        int32_t dialogFlags;
        std::vector<int32_t> modes;
    } dialogs[] = {
        {FLAG_ONE_MODE, {0x101}},
        {FLAG_STANDARD, {0x101, 0x108}},
        {FLAG_ALL, {0x101, 0x108, 0x308, 0x20108}},
        {0, {0x101, 0x108, 0x308}},  // no palette modes
    };
    for (const auto& dialog : dialogs) {
        driver.RunDialog(dialog.dialogFlags);
        EXPECT_EQ(ModeChoices(), dialog.modes) << "dialog flags " << dialog.dialogFlags;
    }
}

// The list must never be empty. When the limit removes the only mode, 0x101 is offered even though
// the scanner did not list it.
TEST_F(ImageModeTagsTest, ALimitThatLeavesNoOfferedModeLeavesBitonal) {
    OfferModes({0x108}, MASK_GREY_8);
    Set(ModelTag::ModeLimit, static_cast<int32_t>(MASK_GREY_8));
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x101}));
}

TEST_F(ImageModeTagsTest, TheHostsListsOnTheFormatTagsNarrowTheModes) {
    OfferModes({0x101, 0x108, 0x308}, MASK_BITONAL | MASK_GREY_8 | MASK_COLOUR_24);
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x101, 0x108, 0x308}));
    // Allowing one sample drops 0x308, which has three. The exclusion below then drops 0x101 for
    // its 1 bit, and as both lists stay in force only 0x108 is left.
    LongTag(ModelTag::SamplesPerPixel).AddAllowedValue(1);
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x101, 0x108}));
    LongTag(ModelTag::BitsPerSample).AddExcludedValue(1);
    EXPECT_EQ(ModeChoices(), (std::vector<int32_t>{0x108}));
}

TEST_F(ImageModeTagsTest, WritingAModeSetsTheFormatTags) {
    OfferModes({0x101, 0x108, 0x308}, MASK_BITONAL | MASK_GREY_8 | MASK_COLOUR_24);
    // The word is taken apart: 3 samples, 8 bits and photometric value 2 for RGB. Mode then reads
    // back from these tags.
    Set(ModelTag::Mode, 0x308);
    EXPECT_EQ(Long(ModelTag::SamplesPerPixel), 3);
    EXPECT_EQ(Long(ModelTag::BitsPerSample), 8);
    EXPECT_EQ(Long(ModelTag::PhotoMetric), 2);
    EXPECT_EQ(Long(ModelTag::ColorReductMethod), 0);
    EXPECT_EQ(Long(ModelTag::Mode), 0x308);

    // Going back to grey has to change the photometric value as well, or the format would be one
    // sample still marked as RGB.
    Set(ModelTag::Mode, 0x108);
    EXPECT_EQ(Long(ModelTag::SamplesPerPixel), 1);
    EXPECT_EQ(Long(ModelTag::PhotoMetric), 0);
    EXPECT_EQ(Long(ModelTag::Mode), 0x108);
}

TEST_F(ImageModeTagsTest, AnOptimisedPaletteReadsBackAsItWasWritten) {
    SDKCapabilities& caps = driver.Caps();
    caps.palette2or4Bit = true;
    // Without these options the palette value would not be among the choices.
    caps.paletteOptions = 0x3;  // palette images, and the optimised palette among them
    OfferModes({0x101, 0x108, 0x308, 0x20108},
               MASK_BITONAL | MASK_GREY_8 | MASK_COLOUR_24 | MASK_TWO_OR_FOUR_BIT_PALETTE, 1);

    // The word cannot be rebuilt from samples and bits alone, since 0x108 has the same ones. The
    // palette photometric value and the reduction method make the difference.
    Set(ModelTag::Mode, 0x20108);
    EXPECT_EQ(Long(ModelTag::PhotoMetric), 3);
    EXPECT_EQ(Tag(ModelTag::ScanBitsPerPixel).UserGetLong(0), 0);
    EXPECT_EQ(Long(ModelTag::ColorReductMethod), 2);
    EXPECT_EQ(Long(ModelTag::Mode), 0x20108);
}

TEST_F(ImageModeTagsTest, ModeWordsNameDepthsAndPalettes) {
    // Gray words name the number of levels, two to the power of the bits: 4 bits give 16 and 8
    // bits give 256. In 0x6030108 the top byte is the 6 bits of the scanned colour and the low
    // byte the 8 bits of the palette.
    const struct {
        uint32_t mode;
        const char* word;
    } cases[] = {
        {0x101, "Black and White"},
        {0x104, "16-level Gray"},
        {0x108, "256-level Gray"},
        {0x308, "24-bit Color"},
        {0x20108, "256-Color Optimized Palette"},
        {0x6030108, "6-Bit Color -> 8-Bit Palette"},
    };
    for (const auto& c : cases) EXPECT_EQ(SDKTagModeC::ModeWord(&driver, c.mode), c.word);
    EXPECT_EQ(Text(ModelTag::Mode), "Black and White");
}

// A translation is text from a file: placeholders other than "%d" in it are shown as written,
// never taken as a format.
TEST_F(ImageModeTagsTest, TranslatedModeWordsHaveTheirNumbersFilledIn) {
    // Undoes the loaded translation and removes the files when the test ends, also when the ASSERT
    // below leaves it early. Otherwise later tests would get the translated words.
    struct LocalizationFile {
        std::string folder, name;
        ~LocalizationFile() {
            reinterpret_cast<StandinForgetFilesProc>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleA("qdloc.dll"), STANDIN_FORGET_FILES)))();
            // The file goes first, because RemoveDirectoryA only removes an empty folder.
            DeleteFileA((folder + "\\" + name).c_str());
            RemoveDirectoryA(folder.c_str());
        }
    };
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const LocalizationFile file{std::string(temp) + "mode-words-loc", driver.ModuleBaseNameUpper() + ".loc"};
    CreateDirectoryA(file.folder.c_str(), nullptr);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded. Binary mode keeps the line ends as written.
    std::ofstream(file.folder + "\\" + file.name, std::ios::binary)
        << "%d-level Gray=%s%n%x: %d Graustufen\r\n"
        << "%d-Bit Color -> %d-Bit Palette=%d-Bit-Farbe, %d-Bit-Palette, %d\r\n";
    char saved[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof saved, saved);
    // The file is loaded by its bare name, so its folder has to be the current one for the call.
    SetCurrentDirectoryA(file.folder.c_str());
    const int32_t loaded = QlLoadLocalizationFile(file.name.c_str());
    // Put back before the result is checked, so that a failed load does not leave the process in a
    // folder that is about to be removed.
    SetCurrentDirectoryA(saved);
    ASSERT_EQ(loaded, 0);

    EXPECT_EQ(SDKTagModeC::ModeWord(&driver, 0x104), "%s%n%x: 16 Graustufen");
    // Two numbers, 6 and 8, for three placeholders: they are filled in from the left, and the one
    // left over is shown as written.
    EXPECT_EQ(SDKTagModeC::ModeWord(&driver, 0x6030108), "6-Bit-Farbe, 8-Bit-Palette, %d");
    EXPECT_EQ(SDKTagModeC::ModeWord(&driver, 0x308), "24-bit Color") << "no translation";
}

TEST_F(ImageModeTagsTest, ModesValueSetsAndDefaultsAreThoseOfTheFormatTags) {
    OfferModes({0x101, 0x108, 0x308}, MASK_BITONAL | MASK_GREY_8 | MASK_COLOUR_24);
    // Mode holds no value of its own, so pushing and popping it has to save and restore the format
    // tags behind it.
    Tag(ModelTag::Mode).PushValues();
    Set(ModelTag::Mode, 0x308);
    Tag(ModelTag::Mode).PopValues();
    EXPECT_EQ(Long(ModelTag::Mode), 0x101);

    Set(ModelTag::Mode, 0x308);
    Tag(ModelTag::Mode).SetAllDefaults();
    EXPECT_EQ(Long(ModelTag::SamplesPerPixel), 1);
    EXPECT_EQ(Long(ModelTag::Mode), 0x101);
    // The format tags are saved themselves; a saved Mode would store the same choice twice.
    EXPECT_FALSE(Tag(ModelTag::Mode).IsPersistent());
}

// ImageModeList ------------------------------------------------------------------------------

TEST_F(ImageModeTagsTest, TheShownModesWordStoresTheFirstWindowsModeAndImages) {
    SelectWindow("Front Image #1");
    SwitchOnFrontSecondWindow();
    // Asking for the text of the shown choice is also what stores it: entry 2 is colour, and
    // FrontImage is colour afterwards.
    EXPECT_EQ(Tag(ModelTag::ImageModeList).GetChoiceText(2, 0), "Color");
    EXPECT_EQ(Long(ModelTag::FrontImage), ImageMode::Color);
    EXPECT_EQ(Long(ModelTag::FrontImageMode), 5);  // colour and the second window's bitonal image
}

TEST_F(ImageModeTagsTest, ASecondWindowOffersOnlyBitonal) {
    // The second window's list depends only on which window is selected; going back to a first
    // window brings all four modes back.
    SelectWindow("Back Image #2");
    EXPECT_EQ(Choices(ModelTag::ImageModeList), (std::vector<int32_t>{ImageMode::Binary}));
    EXPECT_EQ(Text(ModelTag::ImageModeList), "Black and White");
    SelectWindow("Front Image #1");
    EXPECT_EQ(Choices(ModelTag::ImageModeList), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(ImageModeTagsTest, ASideSwitchedOffDeliversNoImage) {
    // The back side is switched on before the front side is switched off, so one side remains to
    // deliver images throughout.
    Set(ModelTag::BackWindowFirst, 1);
    Set(ModelTag::FrontWindowFirst, 0);
    ASSERT_EQ(Long(ModelTag::FrontWindowFirst), 0);
    SelectWindow("Back Image #1");
    EXPECT_EQ(Tag(ModelTag::ImageModeList).GetChoiceText(1, 0), "Gray");
    EXPECT_EQ(Long(ModelTag::FrontImageMode), 0);
    EXPECT_EQ(Long(ModelTag::BackImage), ImageMode::Gray);
    // The value adds up the images a side delivers: 1 for bitonal, 2 for grey, 4 for colour. Only
    // grey is on here, as the second window is off.
    EXPECT_EQ(Long(ModelTag::BackImageMode), 2);
}

TEST_F(ImageModeTagsTest, WithBothSidesAlikeTheModeReachesTheOtherSide) {
    Set(ModelTag::BackWindowFirst, 1);
    Set(ModelTag::BothSide, 1);
    SelectWindow("Front Image #1");
    // The text itself is not needed; the call is made because it stores the mode.
    Tag(ModelTag::ImageModeList).GetChoiceText(1, 0);
    EXPECT_EQ(Long(ModelTag::BackImage), ImageMode::Gray);
    EXPECT_EQ(Long(ModelTag::BackImageMode), 2);
}

// Views --------------------------------------------------------------------------------------

TEST_F(ImageModeTagsTest, BinaryComboOffersWhatTheShownModeTakes) {
    // The last word is checked along with the values, because the same numbers stand for different
    // words in different modes.
    const struct {
        int32_t mode;
        std::vector<int32_t> values;
        const char* lastWord;
    } cases[] = {
        {ImageMode::Binary, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "Diffusion"},
        {ImageMode::Gray, {0, 1, 2}, "Normal"},
        {ImageMode::Color, {0, 1, 2}, "Normal"},
        {ImageMode::AutoColor, {0, 1}, "Gray"},
    };
    for (const auto& c : cases) {
        Set(ModelTag::ImageModeList, c.mode);
        EXPECT_EQ(Choices(ModelTag::BinaryCombo), c.values) << "mode " << c.mode;
        EXPECT_EQ(Words(ModelTag::BinaryCombo).back(), c.lastWord) << "mode " << c.mode;
    }
}

TEST_F(ImageModeTagsTest, AViewWritesTheSelectedSidesSettingAndWithBothSidesTheOther) {
    SelectWindow("Back Image #1");
    // The mode chooses which setting the view stands for: colour leads to BackColor here, grey to
    // BackGrayInvert further down.
    Set(ModelTag::ImageModeList, ImageMode::Color);
    Set(ModelTag::BinaryCombo, 1);
    EXPECT_EQ(Long(ModelTag::BackColor), 1);
    EXPECT_EQ(Long(ModelTag::FrontColor), 0);

    // From here on one write reaches both sides; before this the front setting stayed at 0.
    Set(ModelTag::BothSide, 1);
    Set(ModelTag::BinaryCombo, 2);
    EXPECT_EQ(Long(ModelTag::BackColor), 2);
    EXPECT_EQ(Long(ModelTag::FrontColor), 2);

    Set(ModelTag::ImageModeList, ImageMode::Gray);
    Set(ModelTag::InvertCombo, 1);
    EXPECT_EQ(Long(ModelTag::BackGrayInvert), 1);
    EXPECT_EQ(Long(ModelTag::InvertCombo), 1);
}

TEST_F(ImageModeTagsTest, BinaryComboIsGreyedWhereDropoutOrTheModeDecides) {
    // Only the dropout that belongs to the shown mode greys the tag: the bitonal one leaves grey
    // images alone, and the grey one leaves bitonal images alone.
    const struct {
        int32_t mode;
        ModelTag dropout;
        bool disabled;
    } cases[] = {
        {ImageMode::Binary, ModelTag::GrayDropout, false},
        {ImageMode::Binary, ModelTag::BinaryDropout, true},
        {ImageMode::Gray, ModelTag::BinaryDropout, false},
        {ImageMode::Gray, ModelTag::GrayDropout, true},
        {ImageMode::Color, ModelTag::BinaryDropout, false},
        {ImageMode::AutoColor, ModelTag::GrayDropout, true},
    };
    for (const auto& c : cases) {
        // Both are cleared before the mode changes, so that no dropout from the case before can
        // decide this one.
        Set(ModelTag::BinaryDropout, 0);
        Set(ModelTag::GrayDropout, 0);
        Set(ModelTag::ImageModeList, c.mode);
        Set(c.dropout, 1);
        EXPECT_EQ(Tag(ModelTag::BinaryCombo).IsDisabled(), c.disabled) << "mode " << c.mode;
    }
}

TEST_F(ImageModeTagsTest, ColourDetectionIsShownInTheAutomaticModeOnly) {
    SelectWindow("Front Image #1");
    Set(ModelTag::ImageModeList, ImageMode::Color);
    EXPECT_FALSE(Tag(ModelTag::AutoColorCombo).IsAvailable());
    Set(ModelTag::ImageModeList, ImageMode::AutoColor);
    EXPECT_TRUE(Tag(ModelTag::AutoColorCombo).IsAvailable());
    EXPECT_EQ(Tag(ModelTag::AutoColorCombo).GetLinkedControl(0), IDC_MAIN_MODE_LABEL);

    Set(ModelTag::AutoColorCombo, 1);
    EXPECT_EQ(Long(ModelTag::FrontAutoColor), 1);
    EXPECT_EQ(Text(ModelTag::AutoColorCombo), "Ignore Paper Color");
    // A second window has no colour detection of its own to show.
    Set(ModelTag::FrontAutoColor, 0);
    SelectWindow("Front Image #2");
    EXPECT_EQ(Tag(ModelTag::AutoColorCombo).UserGetLong(0), 1);
}

// The default is worked out at each call, so a changed global shows at once, and a number outside
// the list gives 0.
TEST_F(ImageModeTagsTest, TheColourDocumentTypeDefaultsToTheSettingsFilesValue) {
    ModelGlobals().keluiFrontColor = 2;
    ModelGlobals().keluiBackColor = 1;
    EXPECT_EQ(DefaultOf(ModelTag::FrontColor), 2);
    EXPECT_EQ(DefaultOf(ModelTag::BackColor), 1);
    // A value the list does not hold would make the tag report a value it does not offer.
    ModelGlobals().keluiBackColor = 7;
    EXPECT_EQ(DefaultOf(ModelTag::BackColor), 0);
}

// BothSide -----------------------------------------------------------------------------------

TEST_F(ImageModeTagsTest, SwitchingBothSidesOnCopiesTheSelectedSide) {
    // The values differ from the defaults throughout, so each one found on the front side must
    // have been copied.
    Set(ModelTag::BackWindowFirst, 1);
    Set(ModelTag::BackImage, ImageMode::Gray);
    Set(ModelTag::BackImageMode, 3);
    Set(ModelTag::BackBinary, 3);
    Set(ModelTag::BackGrayBrightness, 40);
    Set(ModelTag::BackColorInvert, 1);
    Set(ModelTag::BackAutoColor, 1);
    // The second window still belongs to the back side, so the back side is the one that gets
    // copied.
    SelectWindow("Back Image #2");

    // Writing 0 must copy nothing; the front side keeps its default.
    Set(ModelTag::BothSide, 0);
    EXPECT_EQ(Long(ModelTag::FrontBinary), 0);

    Set(ModelTag::BothSide, 1);
    // Grey 2 plus the second window's bitonal 1. Settings of modes not shown, such as the colour
    // inversion, are copied too.
    EXPECT_EQ(Long(ModelTag::FrontImageMode), 3);
    EXPECT_EQ(Long(ModelTag::FrontImage), ImageMode::Gray);
    EXPECT_EQ(Long(ModelTag::FrontBinary), 3);
    EXPECT_EQ(Long(ModelTag::FrontGrayBrightness), 40);
    EXPECT_EQ(Long(ModelTag::FrontColorInvert), 1);
    EXPECT_EQ(Long(ModelTag::FrontAutoColor), 1);
}

TEST_F(ImageModeTagsTest, ASideThatDeliversNothingStaysOffWhenBothSidesAreMadeAlike) {
    // Copying the image mode here would switch on a side the user left off, so the sum of 0 must
    // stay.
    ASSERT_EQ(Long(ModelTag::BackImageMode), 0);
    SelectWindow("Front Image #1");
    Set(ModelTag::BothSide, 1);
    EXPECT_EQ(Long(ModelTag::BackImageMode), 0);
}

TEST_F(ImageModeTagsTest, BothSidesIsOfferedOnlyWhereTheDeviceScansBoth) {
    EXPECT_TRUE(Tag(ModelTag::BothSide).IsAvailable());
    EXPECT_EQ(Choices(ModelTag::BothSide), (std::vector<int32_t>{0, 1}));
    ModelGlobals().ability.DeviceType = 0x10;
    EXPECT_FALSE(Tag(ModelTag::BothSide).IsAvailable());
    // With the choice 1 gone, a simplex device cannot be set to treat both sides alike.
    EXPECT_EQ(Choices(ModelTag::BothSide), (std::vector<int32_t>{0}));
}

// Restoring gives back each side as it was saved, even when the sides differ while BothSide
// is on (the host bridge of Window and the sliders write one side only).
TEST_F(ImageModeTagsTest, RestoringSettingsKeepsEachSideAsSaved) {
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string file = std::string(folder) + "image_mode_tags_test.ini";
    {
        // The guard ends with this block, so the writes after it run as ordinary ones.
        const ScopedValue<bool> settingAll = driver.SettingAllTags();
        Set(ModelTag::BothSide, 1);
    }
    Set(ModelTag::FrontBinary, 5);
    Set(ModelTag::BackBinary, 3);
    Set(ModelTag::BackGrayBrightness, -40);
    driver.TagSaveFile("Settings", file.c_str());

    for (const SDKTagEntry& row : driver.TagTable()) {
        // A tag that has not been initialised is left out of the reset.
        if (row.tag->IsInitialized()) row.tag->SetAllDefaults();
    }
    driver.TagRestoreFile("Settings", file.c_str());
    DeleteFileA(file.c_str());

    EXPECT_EQ(Long(ModelTag::BothSide), 1);
    EXPECT_EQ(Long(ModelTag::FrontBinary), 5);
    EXPECT_EQ(Long(ModelTag::BackBinary), 3);
    // Restoring BothSide must not trigger its copy: the back side's -40 would otherwise show up
    // here in place of the front side's 0.
    EXPECT_EQ(Long(ModelTag::FrontGrayBrightness), 0);
    EXPECT_EQ(Long(ModelTag::BackGrayBrightness), -40);
}

}  // namespace

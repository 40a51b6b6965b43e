// The image format tags: resolution kept per image mode, the window size in pixels, the
// orientations, the pixel format the scanner is asked for, and the palette.

#include <windows.h>

#include "scan_window_fixture.h"

#include "core/config/config_table.h"
#include "settings/tags/image_mode_tags.h"

using namespace scanwindow;

namespace {

// Writes tags on a test driver as a host would, changes the scanner's capabilities through
// driver.Caps(), and checks what related tags then read or offer. Values and choice lists are
// worked out when they are read, so a changed capability counts at the next read without a
// restart. Many tags share state: the format decides compression and palette, and the image mode
// decides which stored resolution XResolution shows. For this reason most tests set the format
// first, then the mode, then the value.
class FormatTagsTest : public ScanWindowTest {
protected:
    // Samples first, then bits: 1 and 8 give 256-level grey, 3 and 8 give 24-bit colour.
    void SetFormat(int32_t samples, int32_t bits) {
        Set(ModelTag::SamplesPerPixel, samples);
        Set(ModelTag::BitsPerSample, bits);
    }

    // A tag file in the temporary folder, removed afterwards.
    std::string TagFilePath() {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // GetTempPathA ends the folder with a backslash, so the name can be appended directly.
        return std::string(folder) + "format_tags_test.ini";
    }
    // Saves all tags, puts them back to their defaults and reads them in again, so that a value
    // other than the default afterwards can only come from the file.
    void SaveResetRestore() {
        const std::string path = TagFilePath();
        // An aborted run may have left the file behind, and its old entries must not mix with the
        // new ones.
        DeleteFileA(path.c_str());
        driver.TagSaveFile("FormatTagsTest", path.c_str());
        for (const SDKTagEntry& row : driver.TagTable()) row.tag->SetAllDefaults();
        driver.TagRestoreFile("FormatTagsTest", path.c_str());
        DeleteFileA(path.c_str());
    }
};

// Worked out from the virtual scanner: 2 to 8.5 inches across, extents aligned to 16 pixels,
// along the feed to the pixel; a Letter page.
TEST_F(FormatTagsTest, WindowSizeFollowsTheScannerAndTheResolution) {
    // At 200 dpi, 2 inches are 400 pixels, which is already a multiple of 16, and 8.5 inches are
    // 1700, rounded down to 106 x 16 = 1696.
    const auto width = Tag(ModelTag::ImageWidth).GetChoice();
    EXPECT_EQ(width->GetLong(CHOICE_INDEX_FIRST), 400);
    EXPECT_EQ(width->GetLong(CHOICE_INDEX_LAST), 1696);
    EXPECT_EQ(width->GetLong(CHOICE_INDEX_STEP), 16);

    SetRational(ModelTag::XResolution, 300, 1);
    // Only the X resolution was written; Y takes the same value.
    EXPECT_EQ(Rational(ModelTag::YResolution), (Parts{300, 1}));
    EXPECT_EQ(Long(ModelTag::ImageWidth), 2544) << "2550 pixels, down to the alignment";
    EXPECT_EQ(Long(ModelTag::ImageLength), 3300);
}

TEST_F(FormatTagsTest, ResolutionIsKeptPerImageMode) {
    SetFormat(1, 8);
    // The mode decides which stored resolution the next write goes to, so it has to be set before
    // XResolution.
    Set(ModelTag::ImageModeList, ImageMode::Gray);
    SetRational(ModelTag::XResolution, 300, 1);
    EXPECT_EQ(Long(ModelTag::GrayResolution), 300);
    EXPECT_EQ(Rational(ModelTag::YResolution), (Parts{300, 1}));
    EXPECT_EQ(Long(ModelTag::BinaryResolution), 200);
    EXPECT_EQ(Long(ModelTag::ColorResolution), 200);

    Set(ModelTag::ImageModeList, ImageMode::Color);
    EXPECT_EQ(Rational(ModelTag::XResolution), (Parts{200, 1})) << "the colour mode's own resolution";
}

// A tag file holds every mode's resolution and the resolution of the mode at the time; given
// back, each mode keeps its own, whatever the mode while the file is read.
TEST_F(FormatTagsTest, RestoringGivesEveryModeItsOwnResolution) {
    SetFormat(3, 8);
    Set(ModelTag::ImageModeList, ImageMode::Color);
    SetRational(ModelTag::XResolution, 300, 1);
    // Written directly while colour is the current mode, so the file holds a value for a mode that
    // is not shown.
    Set(ModelTag::BinaryResolution, 250);
    ASSERT_EQ(Long(ModelTag::ColorResolution), 300);

    SaveResetRestore();
    EXPECT_EQ(Long(ModelTag::ColorResolution), 300);
    EXPECT_EQ(Long(ModelTag::BinaryResolution), 250);
    // Never written, so a 300 here would mean that the file's current resolution had spilled into
    // another mode.
    EXPECT_EQ(Long(ModelTag::GrayResolution), 200);
    Long(ModelTag::Window);  // a host's read brings the image mode into line with the format
    EXPECT_EQ(Rational(ModelTag::XResolution), (Parts{300, 1}));
}

// The host puts one tag back to its default: the resolution it reads afterwards is the default.
TEST_F(FormatTagsTest, DefaultResolutionIsTheCurrentModesDefault) {
    SetFormat(3, 8);
    Set(ModelTag::ImageModeList, ImageMode::Color);
    SetRational(ModelTag::XResolution, 300, 1);
    Tag(ModelTag::XResolution).SetAllDefaults();
    EXPECT_EQ(Rational(ModelTag::XResolution), (Parts{200, 1}));
    // The reset goes through to the stored value of the colour mode, not just to the value shown.
    EXPECT_EQ(Long(ModelTag::ColorResolution), 200);
}

TEST_F(FormatTagsTest, ScannerThatCannotTurnPagesDeliversThemAsFed) {
    driver.Caps().orientationMode = 0;
    // 11.7 inches leave room for the 11-inch side of a Letter page to run across.
    driver.Caps().WindowLimits.maxWidth = SDKRatC(117, 10);  // Letter may be fed sideways
    Set(ModelTag::DataOrientation, 2);
    EXPECT_EQ(Long(ModelTag::ScanOrientation), 2);
    EXPECT_EQ(Long(ModelTag::DataOrientation), 2);

    Set(ModelTag::DataOrientation, 3);
    // Looks at the stored value, as a read may give a different one. The next line only asks that
    // both orientations read alike.
    EXPECT_EQ(Stored(ModelTag::ScanOrientation), 3);
    EXPECT_EQ(Long(ModelTag::DataOrientation), Long(ModelTag::ScanOrientation));
    EXPECT_EQ(Words(ModelTag::ScanOrientation), (std::vector<std::string>{"Portrait", "Landscape"}));
}

TEST_F(FormatTagsTest, OrientationWritesPutTheScanAreaBackToThePage) {
    // An offset that fits a page one way round may not fit it when turned, so the orientation
    // write has to bring it back to 0.
    SetRational(ModelTag::XPositionInch, 1, 1);
    Set(ModelTag::ScanOrientation, 3);
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{0, 1}));
}

TEST_F(FormatTagsTest, KFactorCountsOnlyForGroup3) {
    driver.Caps().CompressionRows[PIXEL_BITONAL] = {COMPRESSION_CODE_NONE, COMPRESSION_CODE_CCITT_G3};
    EXPECT_EQ(Long(ModelTag::KFactor), 4);
    Set(ModelTag::KFactor, 7);
    EXPECT_EQ(Long(ModelTag::KFactor), 4) << "not written while disabled";

    Set(ModelTag::Compression, COMPRESSION_CODE_CCITT_G3);
    Set(ModelTag::KFactor, 7);
    EXPECT_EQ(Long(ModelTag::KFactor), 7);
    // The 7 written above no longer shows: while another compression is set, the tag reads 4.
    Set(ModelTag::Compression, COMPRESSION_CODE_NONE);
    EXPECT_EQ(Long(ModelTag::KFactor), 4);
}

TEST_F(FormatTagsTest, CompressionFollowsTheImageAndTheProcessing) {
    SDKCapabilities& caps = driver.Caps();
    // One row for each pixel class, each starting with 1, which is no compression. The first row
    // serves bitonal images and the second grey ones.
    caps.CompressionRows = {std::vector<int32_t>{1, 4}, std::vector<int32_t>{1, 6, 34661},
                            std::vector<int32_t>{1, 6}};
    caps.jpeg = true;
    // The 4-bit format used below has to be among the offered depths.
    caps.DepthLists[0] = {1, 4, 8};
    EXPECT_EQ(Choices(ModelTag::Compression), (std::vector<int32_t>{1, 4}));
    SetFormat(1, 8);
    EXPECT_EQ(Choices(ModelTag::Compression), (std::vector<int32_t>{1, 6}))
        << "grey 8-bit leaves out the scanner's code";
    SetFormat(1, 4);
    EXPECT_EQ(Choices(ModelTag::Compression), (std::vector<int32_t>{1, 34661})) << "JPEG needs 8 bits";
    // Both capabilities are there so that patch codes can be switched on; the ASSERT below makes
    // sure the write took.
    caps.imageProcessing = BarcodeSupport::Barcodes;
    caps.driverOptions = FilterOption::AnyPixelClass;
    Set(ModelTag::PatchcodeEnabled, 1);
    ASSERT_EQ(Long(ModelTag::PatchcodeEnabled), 1);
    EXPECT_EQ(Choices(ModelTag::Compression), (std::vector<int32_t>{1}))
        << "code readers work on uncompressed pages";
}

// With 8 bits the palette has 6 x 6 x 6 = 216 colours in levels of 51. The red values come first,
// green starts at 256 and blue at 512, so entry 517 is blue of colour 5: 5 x 51 = 255. With 4 bits
// each part has 16 entries, and red, green and blue are the bits 4, 2 and 1 of the colour number,
// either 0 or 65535.
TEST_F(FormatTagsTest, PaletteIsAColourCubeOrEightColours) {
    driver.Caps().DepthLists[0] = {1, 4, 8};
    struct Entry {
        int32_t bits;
        int32_t index;
        int32_t value;
    };
    const Entry entries[] = {
        {8, 215, 255},       // red of the last cube colour
        {8, 36, 51},         // red level 1
        {8, 517, 255},       // blue level 5
        {8, 256 + 6, 51},    // green level 1
        {8, 216, 0},         // past the cube
        {4, 4, 65535},       // red of colour 4
        {4, 16 + 2, 65535},  // green of colour 2
        {4, 8, 0},           // past the eight colours
    };
    for (const Entry& e : entries) {
        Set(ModelTag::BitsPerSample, e.bits);
        EXPECT_EQ(Tag(ModelTag::ColorMap).GetLong(e.index), e.value) << e.bits << " bits, entry " << e.index;
    }
    Set(ModelTag::BitsPerSample, 4);
    // Three parts of 16 entries each, although only eight colours are filled.
    EXPECT_EQ(Tag(ModelTag::ColorMap).GetChoice()->GetLength(), 48);
}

TEST_F(FormatTagsTest, PaletteHoldsNoValuesToWrite) {
    EXPECT_EQ(RaisedBy([&] { Tag(ModelTag::ColorMap).SetLong(1, 7); }), PIX_ERR_PARAM);
    // 767 is the last entry of three parts of 256, so writes are refused at both ends of the
    // range.
    EXPECT_EQ(RaisedBy([&] { Tag(ModelTag::ColorMap).SetLong(767, 7); }), PIX_ERR_PARAM);
}

TEST_F(FormatTagsTest, PixelWidthIsStoredInInchesAndReadAligned) {
    Set(ModelTag::ImageWidth, 1000);
    // 1000 pixels at 200 dpi are 5 inches, and it is the inches that are kept.
    EXPECT_EQ(Rational(ModelTag::ImageWidthInch), (Parts{5, 1}));
    EXPECT_EQ(Long(ModelTag::ImageWidth), 1008) << "rounded up to the alignment of 16";
}

TEST_F(FormatTagsTest, PaletteImageIsScannedInColour) {
    SDKCapabilities& caps = driver.Caps();
    caps.paletteOptions = PaletteOption::Offered;
    caps.palette2or4Bit = true;
    caps.colour2Bit = true;
    caps.DepthLists[1] = {4, 8};
    SetFormat(1, 8);
    // The value 3 asks for a palette image. The host goes on seeing one sample per pixel, while
    // the driver's own reads below give the colour scan behind it.
    Set(ModelTag::PhotoMetric, 3);
    ASSERT_EQ(Long(ModelTag::PhotoMetric), 3);

    // Three samples of 2 or 4 bits each.
    EXPECT_EQ(Choices(ModelTag::ScanBitsPerPixel), (std::vector<int32_t>{6, 12}));
    EXPECT_EQ(Tag(ModelTag::SamplesPerPixel).DriverGetLong(0), 3);
    EXPECT_EQ(Tag(ModelTag::BitsPerSample).DriverGetLong(0), 4) << "12 bits per pixel over 3 samples";
    EXPECT_EQ(Tag(ModelTag::PhotoMetric).DriverGetLong(0), caps.PhotometricByClass[PIXEL_COLOUR]);
}

TEST_F(FormatTagsTest, Group3OptionsArePublishedOnlyWithGroup3) {
    SDKCapabilities& caps = driver.Caps();
    // An id of 0 keeps the tag away from hosts as long as the scanner offers neither kind of Group
    // 3.
    EXPECT_EQ(Tag(ModelTag::Group3Options).GetID(), 0);
    caps.group3OneD = caps.group3TwoD = true;
    EXPECT_EQ(Tag(ModelTag::Group3Options).GetID(), 292);
    // One-dimensional coding gives choice 0 and two-dimensional coding gives choice 1, so taking
    // the first away leaves just 1.
    EXPECT_EQ(Choices(ModelTag::Group3Options), (std::vector<int32_t>{0, 1}));
    caps.group3OneD = false;
    EXPECT_EQ(Choices(ModelTag::Group3Options), (std::vector<int32_t>{1}));
}

TEST_F(FormatTagsTest, DitherIsOnlyForBitonalImages) {
    EXPECT_EQ(Text(ModelTag::Dither), "None");
    SetText(ModelTag::Dither, "Diffusion");
    EXPECT_EQ(Text(ModelTag::Dither), "Diffusion");
    SetFormat(1, 8);
    EXPECT_EQ(Text(ModelTag::Dither), "None") << "the disabled value";
}

TEST_F(FormatTagsTest, PreviewResolutionOnlyForTheFastPreview) {
    Set(ModelTag::PreviewSpeed, 1);
    EXPECT_EQ(Rational(ModelTag::PreviewResolution), (Parts{200, 1}));
    // Without the fast preview the tag reads 0/1, whatever the scan resolution is.
    Set(ModelTag::PreviewSpeed, 0);
    EXPECT_EQ(Rational(ModelTag::PreviewResolution), (Parts{0, 1}));
}

}  // namespace

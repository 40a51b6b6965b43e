// The scan window and position tags, and the side bridge that every read of Window runs.

#include "scan_window_fixture.h"

#include "settings/tags/image_mode_tags.h"
#include "settings/tags/window_tags.h"

using namespace scanwindow;

namespace {

// What ModeLimit reads while a second window is selected; on a first window it reads 0.
constexpr int32_t MODE_LIMIT_SECOND_WINDOW = 0x800080;

class WindowTagsTest : public ScanWindowTest {
protected:
    // A pair selects the image type the tests expect: 3 samples of 8 bits give colour, 1 sample of
    // 8 bits gives grey.
    void SetFormat(int32_t samples, int32_t bits) {
        Set(ModelTag::SamplesPerPixel, samples);
        Set(ModelTag::BitsPerSample, bits);
    }
    // Raises one host's flag and leaves the others as they are. The base fixture puts the flags
    // back, so no test has to lower them.
    void Host(HostProgram host) { ModelGlobals().hostFlags[static_cast<size_t>(host)] = true; }
    // One read of Window, as a host makes it.
    int32_t ReadWindow() { return Long(ModelTag::Window); }
};

TEST_F(WindowTagsTest, WindowNamesTheSidesAndStartsASideAtItsScanArea) {
    // The sign is the side and the size is the window on it, with 0 for both sides. The words come
    // in the same order, from -2 up to 2.
    EXPECT_EQ(Choices(ModelTag::Window), (std::vector<int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Words(ModelTag::Window),
              (std::vector<std::string>{"Back Window 2", "Back", "Both", "Front", "Front Window 2"}));

    // Stores 3 directly, a sub-window that the following write to Window must reset to 0, the scan
    // area itself.
    Tag(ModelTag::SubWindow).UserSetLong(0, 3);
    Set(ModelTag::Window, WINDOW_FRONT);
    EXPECT_EQ(Stored(ModelTag::SubWindow), 0);
    EXPECT_EQ(ReadWindow(), WINDOW_FRONT);
    EXPECT_EQ(ValueText(ModelTag::SubWindow), "Scan Area");
}

TEST_F(WindowTagsTest, WindowCountsReachTheFarthestWindowOfASide) {
    EXPECT_EQ(Choices(ModelTag::WindowCountFront), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Choices(ModelTag::WindowCountBack), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Choices(ModelTag::SubWindowCount), (std::vector<int32_t>{0}));
}

TEST_F(WindowTagsTest, FirstWindowsChooseTheScanType) {
    EXPECT_EQ(Choices(ModelTag::FrontWindowFirst), (std::vector<int32_t>{1})) << "the front stays on alone";

    // The two tags are a view of ScanType. Starting from the front alone, adding the back gives
    // duplex, and only then may the front be turned off, since one side has to remain.
    Set(ModelTag::BackWindowFirst, 1);
    EXPECT_EQ(Long(ModelTag::ScanType), ScanSource::Duplex);
    EXPECT_EQ(Choices(ModelTag::FrontWindowFirst), (std::vector<int32_t>{0, 1}));

    Set(ModelTag::FrontWindowFirst, 0);
    EXPECT_EQ(Long(ModelTag::ScanType), ScanSource::BackOnly);
    EXPECT_EQ(Long(ModelTag::FrontWindowFirst), 0);

    Set(ModelTag::FrontWindowFirst, 1);
    EXPECT_EQ(Long(ModelTag::ScanType), ScanSource::Duplex);
    Set(ModelTag::BackWindowFirst, 0);
    EXPECT_EQ(Long(ModelTag::ScanType), ScanSource::Feeder) << "no flatbed on this scanner";
}

TEST_F(WindowTagsTest, SecondWindowBesideAGreyFirstCountsTwoWindows) {
    EXPECT_FALSE(Tag(ModelTag::FrontWindowSecond).IsEnabled()) << "the first window is bitonal";
    // A second window needs a first one that is not bitonal; making the front grey is what lets
    // the next write count.
    Set(ModelTag::FrontImage, ImageMode::Gray);
    Set(ModelTag::FrontWindowSecond, 1);
    EXPECT_EQ(Long(ModelTag::WindowCountFront), 2);
    Set(ModelTag::FrontWindowSecond, 0);
    EXPECT_EQ(Long(ModelTag::WindowCountFront), 1);
}

TEST_F(WindowTagsTest, InchWindowIsShownInTheUnitOfUnits) {
    // The store stays in inches whatever Units says; only the text is converted. One inch shows as
    // 200 pixels at 200 dpi or as 2.54cm, and the text 5.08cm is stored as 5.08 / 2.54 = 2 inches.
    SetRational(ModelTag::XPositionInch, 1, 1);
    Set(ModelTag::Units, UNIT_PIXELS);
    EXPECT_EQ(ValueText(ModelTag::XPositionInch), "200") << "the pixels at 200 dpi";
    Set(ModelTag::Units, UNIT_CENTIMETRES);
    EXPECT_EQ(ValueText(ModelTag::XPositionInch), "2.54cm");

    Tag(ModelTag::XPositionInch).SetValueText("5.08cm", 0);
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{2, 1}));
    EXPECT_FALSE(Tag(ModelTag::SnapCoords).IsDisabled());
}

TEST_F(WindowTagsTest, ScanAreaIsGreyedWhileTheScannerFindsThePage) {
    SetText(ModelTag::PageSize, AUTOMATIC);
    EXPECT_TRUE(Tag(ModelTag::XPositionInch).IsDisabled());
    EXPECT_TRUE(Tag(ModelTag::ImageLengthInch).IsDisabled());
    SetText(ModelTag::PageSize, LETTER);
    EXPECT_FALSE(Tag(ModelTag::XPositionInch).IsDisabled());
}

TEST_F(WindowTagsTest, ScannersMaximumTakesTheScannersWholeLength) {
    SetText(ModelTag::PageSize, SCANNERS_MAXIMUM);
    EXPECT_EQ(Rational(ModelTag::ImageLengthInch), (Parts{14, 1})) << "4200 / 300";
}

TEST_F(WindowTagsTest, PixelOffsetIsStoredInInches) {
    // At 200 dpi 100 pixels are 100 / 200 = 1/2 inch, and reading the pixel tag converts the half
    // inch back to 100.
    Set(ModelTag::XPosition, 100);
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{1, 2}));
    EXPECT_EQ(Long(ModelTag::XPosition), 100);
    EXPECT_EQ(Tag(ModelTag::XPosition).DriverGetLong(0), 100) << "not mirrored while fed as delivered";
}

// Any other host: the format it set for the side read goes into that side's image mask.
TEST_F(WindowTagsTest, ReadingASideGivesItTheHostsFormat) {
    Set(ModelTag::ScanType, ScanSource::BackOnly);
    SetFormat(3, 8);
    Set(ModelTag::Window, WINDOW_BACK);
    // The value read is not used: the read itself carries the colour format into the back's mask.
    // The front's mask is empty because only the back is scanned.
    ReadWindow();
    EXPECT_EQ(Long(ModelTag::BackImageMode), ImageMask::Of(ImageMode::Color));
    EXPECT_EQ(Long(ModelTag::FrontImageMode), ImageMask::None);
    EXPECT_EQ(Long(ModelTag::ImageModeList), ImageMode::Color);
}

TEST_F(WindowTagsTest, SecondWindowLeavesTheFullDepthsOutOfTheModes) {
    Set(ModelTag::Window, WINDOW_FRONT_SECOND);
    ReadWindow();
    EXPECT_EQ(Long(ModelTag::ModeLimit), MODE_LIMIT_SECOND_WINDOW);
    Set(ModelTag::Window, WINDOW_FRONT);
    ReadWindow();
    EXPECT_EQ(Long(ModelTag::ModeLimit), 0);
}

// Hosts select the back side by reading Window over and over: the fourth read of the back in a
// row is the one that settles it, so every read counts.
TEST_F(WindowTagsTest, EveryReadOfTheBackSideCounts) {
    Set(ModelTag::ScanType, ScanSource::Duplex);
    Set(ModelTag::BackImage, ImageMode::Gray);
    // The rule drops this flag once it has settled the side, so the flag shows from outside at
    // which read that happened.
    ModelGlobals().mainPageClosed = true;
    Set(ModelTag::Window, WINDOW_BACK);

    for (int read = 1; read <= 3; ++read) {
        ReadWindow();
        EXPECT_TRUE(ModelGlobals().mainPageClosed) << "read " << read;
        EXPECT_EQ(Long(ModelTag::BackImageMode), ImageMask::Of(ImageMode::Gray))
            << "as the main page left it";
    }
    // The fourth read in a row settles the back: the flag falls and the host's bitonal format
    // replaces the grey chosen through BackImage. The count began at none because the fixture
    // cleared the rule's memory.
    ReadWindow();
    EXPECT_FALSE(ModelGlobals().mainPageClosed);
    EXPECT_EQ(Long(ModelTag::BackImageMode), ImageMask::Of(ImageMode::Binary)) << "the host's bitonal format";
}

TEST_F(WindowTagsTest, IsisHostAdjustmentsGoToTheAddressedSidesImage) {
    Host(HostProgram::VeloraIsisHost);
    Set(ModelTag::BrightnessAuto, 0);
    SetFormat(1, 8);
    Set(ModelTag::Window, WINDOW_FRONT);

    Set(ModelTag::BrightnessManual, 150);
    // Raised by hand because the test writes BrightnessManual, while the flag goes with writes to
    // Brightness. The read lowers it, so it has to be raised again before the second one.
    ModelGlobals().BrightnessChanged = true;
    ReadWindow();
    EXPECT_EQ(Long(ModelTag::FrontImage), ImageMode::Gray);
    EXPECT_EQ(Long(ModelTag::FrontGrayBrightness), 50);
    EXPECT_FALSE(ModelGlobals().BrightnessChanged);

    Set(ModelTag::BrightnessManual, 1);
    ModelGlobals().BrightnessChanged = true;
    ReadWindow();
    // A level of 150 became 50, but the host's lowest level, 1, goes to the very end of the range,
    // -100 and not -99.
    EXPECT_EQ(Long(ModelTag::FrontGrayBrightness), -100);
    EXPECT_EQ(Long(ModelTag::BrightnessManual), 1) << "presented back as the host's lowest value";
}

// Under the web toolkit every read writes XResolution again, which resets the inch window and
// so reads Window inside the read; the read must still end, with the resolution moved to the
// resolution tag of the image mode the format now selects.
TEST_F(WindowTagsTest, WebToolkitReadMovesTheResolutionToTheNewMode) {
    SetRational(ModelTag::XResolution, 300, 1);
    SetFormat(3, 8);
    Host(HostProgram::VeloraWebToolkit);
    // The 300 dpi were set while the mode was still bitonal, so the colour tag must have its own
    // 200 at this point; otherwise the 300 found after the read would prove nothing.
    ASSERT_EQ(Long(ModelTag::ColorResolution), 200);

    ReadWindow();
    EXPECT_EQ(Long(ModelTag::ImageModeList), ImageMode::Color);
    EXPECT_EQ(Long(ModelTag::ColorResolution), 300);
    EXPECT_EQ(Long(ModelTag::FrontImageMode), ImageMask::Of(ImageMode::Color));
}

}  // namespace

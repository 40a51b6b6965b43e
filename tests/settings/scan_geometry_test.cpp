// The scan geometry: from the window in inches to the aligned pixels the scanner takes, for a
// Letter page across a scanner of 8.5 inches at 200 dpi.

#include "scan_window_fixture.h"

#include "core/tags/toolkit/page_size_tag.h"

using namespace scanwindow;

namespace {

class ScanGeometryTest : public ScanWindowTest {
protected:
    // At least 1 inch across, at most 8.5; offsets align to 16 pixels, extents to 8.
    ScanGeometryTest() {
        SDKCapabilities& caps = driver.Caps();
        caps.WindowLimits.minWidth = SDKRatC(1, 1);
        caps.WindowLimits.minWidthPixels = 0;
        caps.WindowLimits.maxWidth = SDKRatC(17, 2);
        caps.WindowLimits.maxWidthPixels = 0;
        caps.OffsetGranules[0] = 16;
        caps.WidthGranules[0] = 8;
        caps.orientationMode = 1;
        caps.rotationMode = 0;
        caps.quarterTurnReversed = false;
        SetText(ModelTag::PageSize, LETTER);
        SetRational(ModelTag::XResolution, 200, 1);
        driver.ResetInchWindow();
    }

    void SetWindow(SDKRatC position, SDKRatC width) {
        SetRational(ModelTag::XPositionInch, position.num, position.den);
        SetRational(ModelTag::ImageWidthInch, width.num, width.den);
    }
};

TEST_F(ScanGeometryTest, LetterAcrossTheScannerHasItsWidthAsTheLargestWindow) {
    const WindowExtentLimits inches = driver.GetPageExtentLimits(GEOMETRY_HORIZONTAL);
    EXPECT_EQ(PartsOf(inches.minimum), (Parts{1, 1}));
    EXPECT_EQ(PartsOf(inches.maximum), (Parts{17, 2}));

    const WindowPixels pixels = driver.GetWindowPixels(GEOMETRY_HORIZONTAL);
    EXPECT_EQ(pixels.minimum, 200);
    EXPECT_EQ(pixels.maximum, 1696) << "1700 rounded down to the extent granule";
    EXPECT_EQ(pixels.granule, 8);
    EXPECT_EQ(pixels.offsetGranule, 16);
}

TEST_F(ScanGeometryTest, AlignedWindowStillCoversTheWindowTheHostSet) {
    SetWindow(SDKRatC(3, 10), SDKRatC(8, 1));
    EXPECT_EQ(driver.GetHostWindowPixels(GEOMETRY_HORIZONTAL, false), 48) << "60 rounded down to 16";
    EXPECT_EQ(driver.GetHostWindowPixels(GEOMETRY_HORIZONTAL, true), 1616) << "1600 + 12 rounded up to 8";

    // Carried to the far edge it would end at 1760, past the largest extent.
    SetWindow(SDKRatC(3, 10), SDKRatC(17, 2));
    EXPECT_EQ(driver.GetHostWindowPixels(GEOMETRY_HORIZONTAL, true), 1648);
}

TEST_F(ScanGeometryTest, ScannerMeasuresAMirroredOffsetFromTheFarEdge) {
    SetWindow(SDKRatC(3, 10), SDKRatC(8, 1));
    EXPECT_EQ(driver.GetScannerWindowPixels(GEOMETRY_HORIZONTAL, false), 48);
    EXPECT_EQ(driver.GetScannerWindowPixels(GEOMETRY_HORIZONTAL, true), 1616);

    // Fed upside down: a half turn between the orientations mirrors the horizontal axis.
    Set(ModelTag::ScanOrientation, 3);
    ASSERT_EQ(Long(ModelTag::ScanOrientation), 3);
    SetWindow(SDKRatC(3, 10), SDKRatC(8, 1));
    EXPECT_EQ(driver.GetScannerWindowPixels(GEOMETRY_HORIZONTAL, false), 32)
        << "(1696 - 48 - 1616) rounded down to 16";
    EXPECT_EQ(driver.GetScannerWindowPixels(GEOMETRY_HORIZONTAL, true), 1616);
}

TEST_F(ScanGeometryTest, ScannerOnTheHostsAxesTakesTheHostsWindow) {
    driver.Caps().rotationMode = 1;
    Set(ModelTag::ScanOrientation, 3);
    SetWindow(SDKRatC(3, 10), SDKRatC(8, 1));
    EXPECT_EQ(driver.GetScannerWindowPixels(GEOMETRY_HORIZONTAL, false), 48);
}

TEST_F(ScanGeometryTest, ByteGranulesFollowTheDepth) {
    struct Case {
        int32_t granule;
        int32_t bitsPerSample;
        int32_t pixels;
    };
    const Case cases[] = {
        {-4, 1, 32}, {-4, 8, 4}, {-4, 3, 8}, {-4, 12, 2}, {-1, 16, 1},  // never below one pixel
        {0, 8, 1},                                                      // a granule of 0 counts as 1
        {24, 8, 24},                                                    // pixels as they stand
    };
    driver.Caps().DepthLists[0] = {1, 3, 8, 12, 16};
    for (const Case& c : cases) {
        driver.Caps().WidthGranules[0] = c.granule;
        Set(ModelTag::BitsPerSample, c.bitsPerSample);
        ASSERT_EQ(Long(ModelTag::BitsPerSample), c.bitsPerSample);
        EXPECT_EQ(driver.GetWidthGranule(0), c.pixels) << c.granule << " at " << c.bitsPerSample << " bits";
    }
}

TEST_F(ScanGeometryTest, LetterFitsSidewaysOnlyWithinAFewPercentOfTheWidestPage) {
    EXPECT_FALSE(driver.PageFitsSideways()) << "11 inches against 8.925";
    driver.Caps().WindowLimits.maxWidth = SDKRatC(117, 10);
    EXPECT_TRUE(driver.PageFitsSideways()) << "11 inches against 12.285";
}

TEST_F(ScanGeometryTest, OrientedSizeTurnsWithAQuarterTurn) {
    driver.Caps().WindowLimits.maxWidth = SDKRatC(117, 10);  // so that Letter may be fed sideways
    auto& pageSize = driver.TagAs<SDKTagPageSizeC>(ModelTag::PageSize);
    SDKRatC width, length;

    Set(ModelTag::ScanOrientation, 2);
    ASSERT_EQ(Long(ModelTag::ScanOrientation), 2);
    pageSize.GetOrientedSize(&width, &length, false);
    EXPECT_EQ(PartsOf(width), (Parts{11, 1}));
    EXPECT_EQ(PartsOf(length), (Parts{17, 2}));

    Set(ModelTag::ScanOrientation, 3);
    pageSize.GetOrientedSize(&width, &length, false);
    EXPECT_EQ(PartsOf(width), (Parts{17, 2}));
    EXPECT_EQ(PartsOf(length), (Parts{11, 1}));
    pageSize.GetOrientedSize(nullptr, nullptr, true);  // outputs are optional
}

TEST_F(ScanGeometryTest, BeforeTheScannersSizesAreKnownLetterBoundsTheWindow) {
    DestroyPageSizeChoices();
    EXPECT_EQ(Text(ModelTag::PageSize), LETTER);
    EXPECT_EQ(PartsOf(driver.GetPageExtentLimits(GEOMETRY_HORIZONTAL).maximum), (Parts{17, 2}));
    EXPECT_EQ(PartsOf(driver.GetPageExtentLimits(GEOMETRY_VERTICAL).maximum), (Parts{11, 1}));
}

}  // namespace

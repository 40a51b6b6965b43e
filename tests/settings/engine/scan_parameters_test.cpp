// The device library's parameter record for a job and the crop library's block, derived from the
// job's settings, its window and what the virtual scanner reports: a duplex feeder of 600 x 600 to
// 2550 x 4200 at 300 dpi, 100 to 600 dpi, pixel alignments 16.

#include <cstring>
#include <string>
#include <vector>

#include "engine/scan_parameters.h"
#include "scan_window_fixture.h"

namespace {

// Runs a settings record, a scan window, an ability record and a page placement through
// BuildDeviceScanParams, and checks the resulting device record field by field against worked
// numbers. The fixture holds these inputs as members; a test changes them, calls Build, then reads
// the record together with window, settings and decisions, which the build may also change. Calls
// to the device land in a recording lambda that answers tune reads from a table. The last tests
// pass a built record on to SetLibraryBlock and check the crop library's block.
constexpr uint16_t OPTICAL_RES = 600, MINIMUM_RES = 100;

// One call to the device as the lambda saw it. count is in elements, so bytes holds twice as many
// entries for 16-bit items.
struct Operation {
    int32_t direction, item, elementType, count;
    std::vector<uint8_t> bytes;
};

class ScanParametersTest : public ScanWindowTest {
protected:
    // The base fixture is complete by the time this runs, so the values written here replace
    // whatever it put into the same fields.
    ScanParametersTest() {
        // A reference, so the assignments below change the model's global record itself.
        DeviceAbility& a = ModelGlobals().ability;
        a.FlatbedMaxWidth = scanwindow::MAX_WIDTH, a.FlatbedMaxLength = 3508;
        a.FlatbedMinWidth = a.FlatbedMinLength = scanwindow::MIN_SIZE;
        a.OpticalRes = OPTICAL_RES, a.MinimumRes = MINIMUM_RES;
        a.GrayPixelAlignment = a.ColorPixelAlignment = scanwindow::PIXEL_ALIGNMENT;
        // Copied last, when the global record is filled. Tests that change ability afterwards
        // leave the global one as it is.
        ability = a;
        settings.FrontCount = 1;  // one image of the front side, as the feeder's usual job
    }

    // The row of the model's page-size choices with that name.
    ScanJobPlacement PageNamed(const char* name, uint8_t feedMode = FeedMode::FEEDER) {
        // The name must match a row exactly. The row's width and length are passed on as they are,
        // and a row without a size stands for the scanner's full width.
        for (const PageSizeChoice& row : ModelGlobals().PageSizeChoices) {
            if (row.name == name) return {feedMode, 0, row.width, row.length};
        }
        // A fatal ASSERT needs a function that returns void, so a wrong name is recorded as a
        // failure here and the test goes on with an empty placement.
        ADD_FAILURE() << "no page size " << name;
        return {};
    }

    // Passes the members on as they stand. The build writes its corrections back into window, so a
    // test that builds in a loop has to set the window anew in each pass.
    DeviceScanParams Build(const ScanJobPlacement& placement) {
        return BuildDeviceScanParams(settings, window, ability, placement, generalOperation, decisions);
    }

    // Tune items answer from this table; every call is kept.
    std::vector<Operation> operations;
    // Pairs of item and value. An item without a pair is still recorded, but its buffer stays as
    // the caller left it.
    std::vector<std::pair<int32_t, uint16_t>> tunes;
    // Returned from every call, whatever the table answered. With a failure code set, the values
    // still reach the buffer, so a test can tell whether the caller looks at the result before
    // using the data.
    int32_t operationResult = 0;
    GeneralOperationCall generalOperation = [this](int32_t direction, int32_t item, int32_t type,
                                                   int32_t count, void* data) {
        // An element type other than the 16-bit one counts as one byte per element: one 16-bit
        // element gives 2 bytes, eight 8-bit elements give 8.
        const size_t bytes = static_cast<size_t>(count) * (type == GeneralOperation::ELEMENTS_16_BIT ? 2 : 1);
        // The answer is two bytes long whatever type was asked for, so a pair belongs here only if
        // its item is read as 16-bit elements.
        for (const auto& [tuneItem, value] : tunes) {
            if (tuneItem == item && direction == GeneralOperation::READ)
                std::memcpy(data, &value, sizeof value);
        }
        const uint8_t* first = static_cast<const uint8_t*>(data);
        // The buffer belongs to the caller, so its content is copied. As this comes after the
        // table's answer, a recorded read shows the value that was given back.
        operations.push_back({direction, item, type, count, std::vector<uint8_t>(first, first + bytes)});
        return operationResult;
    };

    DeviceAbilityRecord ability{};
    // Zeroed, so a feature stays off until a test switches it on.
    ScanJobSettings settings{};
    ImageFrame window{0, 0, 1696, 2200, ImageType::GREY, 200};  // Letter at 200 dpi
    // Filled by the build: whether the crop library has to run, and whether the front side is
    // scanned.
    ScanJobDecisions decisions;
};

TEST_F(ScanParametersTest, SameNamedTagsFillTheRecordAndTheDerivedFieldsAreLeftAlone) {
    Set(ModelTag::ScanAhead, 1);
    Set(ModelTag::AutoCrop, 1);
    // A value no tag put there, which has to survive the copy below.
    settings.FrontImageMode = 4;
    CopySameNamedTags(driver, settings);
    EXPECT_EQ(settings.ScanAhead, 1);
    EXPECT_EQ(settings.AutoCrop, 1);
    EXPECT_EQ(settings.ImageWidth, Long(ModelTag::ImageWidth));
    EXPECT_GT(settings.ImageWidth, 0);
    EXPECT_EQ(settings.XResolution, 0);  // the batch start's, from the format tags
    EXPECT_EQ(settings.FrontImageMode, 4);
    EXPECT_EQ(settings.FrontCount, 1);

    // A second copy into the same record shows that a tag's zero overwrites an earlier 1 and is
    // not skipped as unset.
    Set(ModelTag::AutoCrop, 0);
    CopySameNamedTags(driver, settings);
    EXPECT_EQ(settings.AutoCrop, 0);
}

// With FeedOrientation left at 0 the offset counts from the far edge, so a window at position 0
// gets a Left other than 0.
TEST_F(ScanParametersTest, LetterInTheFeederIsMeasuredFromTheFarCorner) {
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(p.Version, 200);
    EXPECT_EQ(p.Size, 116);
    EXPECT_EQ(p.BaseRes, 300);
    EXPECT_EQ(p.Highlight, 255);
    EXPECT_EQ(p.reserved73, 128);
    // The window's right edge lies at 2544/300 inch on a 2550 page.
    EXPECT_EQ(p.Left, 6);
    EXPECT_EQ(p.Top, 0);
    EXPECT_EQ(p.XRes, 200);
    EXPECT_EQ(p.YRes, 200);
    EXPECT_EQ(p.PixelNum, 1696u);
    EXPECT_EQ(p.LineNum, 2200u);
    // Width and Length count at the base resolution of 300, PixelNum and LineNum at the scan
    // resolution: 1696 x 300 / 200 = 2544 and 2200 x 300 / 200 = 3300.
    EXPECT_EQ(p.Width, 2544u);
    EXPECT_EQ(p.Length, 3300u);
    EXPECT_EQ(p.BytesPerLine, 1696u);
    EXPECT_EQ(p.ScanMode, ScanModeValue::GREY);
    EXPECT_EQ(p.BitsPerPixel, 8);
    EXPECT_EQ(p.ScanMethod, ScanMethodValue::FEEDER_FRONT);
    // Single pages because ScanAhead is 0, a fixed window because AutoCrop is 0; later tests
    // switch each of them and see its bit go.
    EXPECT_EQ(p.CtrlMode, CtrlModeBit::SINGLE_PAGE | CtrlModeBit::FIXED_WINDOW);
    EXPECT_EQ(p.JobPages, 0u);
    EXPECT_EQ(p.DetectFeedLength, 0u);
    EXPECT_EQ(p.TuneScanLengthTop, 0);
    // Bytes per line times lines. Grey at 8 bits needs one byte per pixel, so the line is as many
    // bytes as the window has pixels.
    EXPECT_EQ(ScanBufferSizeOf(p), 1696u * 2200u);
    // The ability record names no tune or sensor abilities, so the device must not be asked for
    // anything.
    EXPECT_TRUE(operations.empty());
    EXPECT_FALSE(decisions.libraryCrop);
    EXPECT_TRUE(decisions.frontSide);
}

TEST_F(ScanParametersTest, AWindowIsCentredOnTheScannersWidth) {
    // Fed from the near corner, a window 1000 pixels wide at 300 dpi keeps its offset and moves by
    // half of what the page lacks of the scanner's width. A row without a size is the scanner's
    // full width, so nothing moves.
    struct Case {
        const char* page;
        int32_t pageOrientation;
        int32_t left;
    };
    // A4 is 2480 pixels wide at 300 dpi, which gives 30 + 35 = 65. A5 is 1748 wide and gives 30 +
    // 401 = 431; turned, its 2480 long side runs across and the result is 65 again.
    const Case cases[] = {
        {scanwindow::LETTER, 0, 30},
        {"A4 - 210 x 297 mm", 0, 30 + (2550 - 2480) / 2},
        {"A5 - 148 x 210 mm", 0, 30 + (2550 - 1748) / 2},
        {"A5 - 148 x 210 mm", 2, 30 + (2550 - 2480) / 2},  // turned: the page's length runs across
        {scanwindow::SCANNERS_MAXIMUM, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " orientation " + std::to_string(c.pageOrientation));
        settings.FeedOrientation = 1;
        settings.PageOrientation = c.pageOrientation;
        // Set in every pass, because the build aligns the width in place and would hand a changed
        // window to the next case.
        window = {30, 60, 1000, 1000, ImageType::GREY, 300};
        const DeviceScanParams p = Build(PageNamed(c.page));
        EXPECT_EQ(p.Left, c.left);
        EXPECT_EQ(p.Top, 60);
    }
}

// Going from 100 to 150 dpi multiplies each window value by 1.5, so the same area of paper is
// scanned: 20 becomes 30, 40 becomes 60, 800 becomes 1200 and 1000 becomes 1500.
TEST_F(ScanParametersTest, AResolutionBelowTheScannersIsRaisedWithTheWindow) {
    ability.MinimumRes = 150;
    settings.FeedOrientation = 1;
    window = {20, 40, 800, 1000, ImageType::GREY, 100};
    const DeviceScanParams p = Build(PageNamed(scanwindow::SCANNERS_MAXIMUM));
    EXPECT_EQ(p.XRes, 150);
    // The caller's window is changed along with the record, so later steps that read it see the
    // resolution really scanned.
    EXPECT_EQ(window.Resolution, 150);
    EXPECT_EQ(window.XPosition, 30u);
    EXPECT_EQ(window.YPosition, 60u);
    EXPECT_EQ(p.PixelNum, 1200u);
    EXPECT_EQ(p.LineNum, 1500u);
    // The offset is converted to the base resolution after the raise: 30 x 300 / 150 = 60, and 60
    // x 300 / 150 = 120 for the top.
    EXPECT_EQ(p.Left, 60);
    EXPECT_EQ(p.Top, 120);
}

TEST_F(ScanParametersTest, TheWindowStaysWithinTheScannersSizesAndAlignment) {
    settings.FeedOrientation = 1;
    struct Case {
        ImageFrame window;
        uint32_t pixels, lines;
    };
    // The limits come first and the alignment second, so the smallest width ends at 37 x 16 = 592,
    // below the minimum of 600. Lines are not aligned: 1001 stays 1001, while 1001 pixels across
    // become 62 x 16 = 992.
    const Case cases[] = {
        {{0, 0, 9000, 9000, ImageType::GREY, 300}, 2544, 4200},  // 2550 rounded down to 16
        {{0, 0, 10, 10, ImageType::GREY, 300}, 592, 600},        // raised to 600, then aligned
        {{0, 0, 1001, 1001, ImageType::COLOUR, 300}, 992, 1001},
    };
    for (const Case& c : cases) {
        window = c.window;
        const DeviceScanParams p = Build(PageNamed(scanwindow::SCANNERS_MAXIMUM));
        EXPECT_EQ(p.PixelNum, c.pixels);
        EXPECT_EQ(p.PixelNum % scanwindow::PIXEL_ALIGNMENT, 0u);
        EXPECT_EQ(p.LineNum, c.lines);
        // Window and record have to agree, since both describe the same scan.
        EXPECT_EQ(window.Width, c.pixels);
        EXPECT_EQ(window.Length, c.lines);
    }
}

TEST_F(ScanParametersTest, AutoCropScansTheWholeFeederWithTheTunedMargins) {
    // With auto crop on, the window set below loses its say: the whole feeder area is scanned from
    // 0, 0 and the page is cut out later.
    settings.AutoCrop = 1;
    window = {100, 100, 500, 500, ImageType::COLOUR, 300};
    ability.ScannerCapability1 = Capability1::TuneTopBottom | Capability1::TuneLeftRight;
    // Four different values, so that a mix-up between the edges shows in the results.
    tunes = {{GeneralOperation::ITEM_TUNE_TOP, 10},
             {GeneralOperation::ITEM_TUNE_BOTTOM, 20},
             {GeneralOperation::ITEM_TUNE_LEFT, 30},
             {GeneralOperation::ITEM_TUNE_RIGHT, 40}};
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 0);
    // 2550 + (30 + 40) x 300 / 600 = 2585, aligned to 2576; 4200 + (10 + 20) x 300 / 600.
    EXPECT_EQ(p.PixelNum, 2576u);
    EXPECT_EQ(p.LineNum, 4215u);
    EXPECT_EQ(p.BytesPerLine, 2576u * 3);
    // The record carries each tune value with the top bit set: 0x8000 + 10 = 0x800A, 0x8000 + 20 =
    // 0x8014 and so on. A field of 0 means no margin.
    EXPECT_EQ(p.TuneScanLengthTop, 0x800A);
    EXPECT_EQ(p.TuneScanLengthBottom, 0x8014);
    EXPECT_EQ(p.TuneScanLengthLeft, 0x801E);
    EXPECT_EQ(p.TuneScanLengthRight, 0x8028);
    EXPECT_EQ(p.CtrlMode, CtrlModeBit::SINGLE_PAGE);
    // Fatal on a mismatch, because the lines below index into the list. There is one read for each
    // edge.
    ASSERT_EQ(operations.size(), 4u);
    EXPECT_EQ(operations[0].direction, GeneralOperation::READ);
    EXPECT_EQ(operations[0].elementType, GeneralOperation::ELEMENTS_16_BIT);
    EXPECT_EQ(operations[0].count, 1);

    // Failed reads leave the margins out.
    operationResult = DeviceCode::PARAM;
    const DeviceScanParams failed = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(failed.TuneScanLengthTop, 0);
    EXPECT_EQ(failed.TuneScanLengthRight, 0);
    EXPECT_EQ(failed.PixelNum, 2544u);
}

// Each setting switched on here changes the record of a feeder job. A flatbed has no page feed to
// watch, so ExtParam0 and DetectFeedLength have to stay 0 even though the scanner has the
// abilities.
TEST_F(ScanParametersTest, FlatbedJobsAreSinglePagesWithoutMultifeedSettings) {
    settings.ScanAhead = 1;
    settings.UltrasonicDetection = 1;
    settings.MultifeedStopScan = 1;
    settings.LengthDetection = 1;
    ability.ScannerCapability0 = Capability0::UltrasonicMultifeed;
    ability.ScannerCapability2 = Capability2::MultifeedReaction;
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER, FeedMode::FLATBED));
    EXPECT_EQ(p.ScanMethod, ScanMethodValue::FLATBED);
    EXPECT_EQ(p.CtrlMode, 3);
    EXPECT_EQ(p.ExtParam0, 0u);
    EXPECT_EQ(p.DetectFeedLength, 0u);
}

TEST_F(ScanParametersTest, ScanAheadAndSidesChooseTheMethodAndPageLimit) {
    settings.ScanAhead = 1;
    settings.FrontCount = 1;
    ScanJobPlacement placement = PageNamed(scanwindow::LETTER, FeedMode::FEEDER_BOTH_SIDES);
    // The page limit comes with the placement, not with the settings, and ends up in JobPages.
    placement.jobPageLimit = 7;
    DeviceScanParams p = Build(placement);
    EXPECT_EQ(p.ScanMethod, ScanMethodValue::FEEDER_BOTH_SIDES);
    // ScanAhead drops the single-page bit, so pages may follow one another up to the limit.
    EXPECT_EQ(p.CtrlMode, CtrlModeBit::FIXED_WINDOW);
    EXPECT_EQ(p.JobPages, 7u);

    // A plain feeder job without a front image is a back-only scan, and decisions tells later
    // steps that no front side will arrive.
    settings.FrontCount = 0;
    p = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(p.ScanMethod, ScanMethodValue::FEEDER_BACK_ONLY);
    EXPECT_FALSE(decisions.frontSide);
}

TEST_F(ScanParametersTest, MultifeedDetectionFollowsTheScannersAbilities) {
    struct Case {
        uint32_t capability2;
        uint16_t capability3;
        int32_t reaction;
        uint32_t extParam0;
        uint16_t hold;
    };
    // Set in the two hold rows together with the Capability3 bit. Even then only reaction 1 fills
    // MultifeedHold; reaction 2 leaves it 0.
    constexpr uint32_t HOLDS = 0x40000;
    // Detection itself gives 0x8 in each row. With the MultifeedReaction ability, reaction 1 adds
    // 0x10 and reaction 2 adds 0x20; capability 0x1 adds 0x20 even for reaction 1, and the rows
    // with 0x2 or nothing add no reaction bit.
    const Case cases[] = {
        {Capability2::MultifeedReaction, 0, 1, 0x8 | 0x10, 0},
        {Capability2::MultifeedReaction, 0, 2, 0x8 | 0x20, 0},
        {0x1, 0, 1, 0x8 | 0x20, 0},
        {0x2, 0, 1, 0x8, 0},
        {0, 0, 1, 0x8, 0},
        {Capability2::MultifeedReaction | HOLDS, Capability3::HeldMultifeedPreview, 1, 0x8 | 0x10, 0x8000},
        {Capability2::MultifeedReaction | HOLDS, Capability3::HeldMultifeedPreview, 2, 0x8 | 0x20, 0},
    };
    ability.ScannerCapability0 = Capability0::UltrasonicMultifeed;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.capability2 << " reaction " << c.reaction);
        // Set again in each pass, since the build can write to this setting, as the sensor test
        // below shows.
        settings.UltrasonicDetection = 1;
        settings.MultifeedStopScan = 1;
        settings.MultifeedReaction = c.reaction;
        ability.ScannerCapability2 = c.capability2;
        ability.ScannerCapability3 = c.capability3;
        const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
        EXPECT_EQ(p.ExtParam0, c.extParam0);
        EXPECT_EQ(p.MultifeedHold, c.hold);
    }
}

TEST_F(ScanParametersTest, SelectedSensorsTurnDetectionOnAndAreWrittenOnePerByte) {
    // Sensors one and three. UltrasonicDetection itself stays 0 here; the selection alone has to
    // turn it on, in the settings as well as in the record.
    settings.UltrasonicSensor = 0b101;
    settings.UltrasonicSensitivity = 3;
    settings.LengthDetection = 1;
    ability.ScannerCapability0 = Capability0::UltrasonicMultifeed;
    ability.ScannerCapability2 = Capability2::PerSensorUltrasonic | Capability2::UltrasonicSensitivity;
    // More sensors than the write carries: the bytes sent stay eight although the count is 12.
    ability.UltrasonicSensorCount = 12;
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(settings.UltrasonicDetection, 1);
    EXPECT_EQ(p.ExtParam0, ExtParam0Bit::ULTRASONIC_MULTIFEED);
    EXPECT_EQ(p.UltrasonicSensitivity, 3);
    // One past the end of the window: 0 + 1 + 3300 = 3301.
    EXPECT_EQ(p.DetectFeedLength, static_cast<uint32_t>(p.Top) + 1 + p.Length);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].direction, GeneralOperation::WRITE);
    EXPECT_EQ(operations[0].item, GeneralOperation::ITEM_ULTRASONIC_SENSORS);
    EXPECT_EQ(operations[0].elementType, GeneralOperation::ELEMENTS_8_BIT);
    // Bit n of the selection becomes byte n: 0b101 gives 1, 0, 1 and then zeros, all in a single
    // write.
    EXPECT_EQ(operations[0].bytes, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(ScanParametersTest, CompressedTransferStaplesAndThinPaper) {
    ability.ImageType = 0x1000 | 0x10000;
    ability.ScannerCapability2 = Capability2::StapleDetection | Capability2::ThinPaper;
    settings.StapleDetection = 1;
    settings.ThinPaper = 2;
    window.ImageType = ImageType::COLOUR;
    DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    // AutoCrop is off, so it is the compressed transfer that calls for the crop library here.
    EXPECT_TRUE(decisions.libraryCrop);
    EXPECT_EQ(p.ScanMode, 0x05000004u);
    EXPECT_EQ(p.Compression, 132);
    EXPECT_EQ(p.ExtParam0, ExtParam0Bit::STAPLE_DETECTION);
    EXPECT_EQ(p.ThinPaperMode, 2);

    // Only the image type changes between the two builds, and the whole scan mode word follows it.
    window.ImageType = ImageType::GREY;
    p = Build(PageNamed(scanwindow::LETTER));
    EXPECT_EQ(p.ScanMode, 0x06000002u);
}

TEST_F(ScanParametersTest, TheLibraryBlockDescribesTheScanAndItsCrop) {
    // The block takes the mean of the three values in whole numbers: 640 / 3 = 213.
    ability.FeederReference[0] = 200, ability.FeederReference[1] = 210, ability.FeederReference[2] = 230;
    settings.AutoCrop = 1;
    window.ImageType = ImageType::COLOUR;
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    struct Case {
        uint8_t feedMode;
        bool joined;
        uint8_t cropFlags, outputSide;
    };
    // Scanning both sides adds 0x20 to the flags of a plain feeder job. When the sides are joined
    // into one image, 0x40 takes its place and the output side becomes 1.
    const Case cases[] = {
        {FeedMode::FEEDER, false, 0x11, 0},
        {FeedMode::FEEDER_BOTH_SIDES, false, 0x31, 0},
        {FeedMode::FEEDER_BOTH_SIDES, true, 0x51, 1},
    };
    for (const Case& c : cases) {
        ImageParamBlock block;
        // Filled with a pattern, so a field the function forgets to write shows up as 0xAA instead
        // of passing as zero.
        std::memset(&block, 0xAA, sizeof block);
        const bool orients =
            SetLibraryBlock(block, p, settings, ability, {0x2B7B1234, c.feedMode, c.joined, false});
        EXPECT_FALSE(orients);
        // The id is written with its low 16 bits first: 0x2B7B1234 becomes 1234 and then 2B7B.
        EXPECT_STREQ(block.DeviceId, "12342B7B");
        EXPECT_EQ(block.Width, p.PixelNum);
        EXPECT_EQ(block.Length, p.LineNum);
        EXPECT_EQ(block.BytesPerLine, p.BytesPerLine);
        EXPECT_EQ(block.XResolution, 200);
        EXPECT_EQ(block.BitsPerPixel, 24);
        EXPECT_EQ(block.PixelFormat, PixelFormat::COLOUR);
        EXPECT_EQ(block.Channels, 3);
        EXPECT_EQ(block.FormatWord, PixelFormat::COLOUR);
        EXPECT_EQ(block.BackgroundReference, 213);
        EXPECT_EQ(block.FeedMode, c.feedMode);
        EXPECT_EQ(block.CropFlags, c.cropFlags);
        EXPECT_EQ(block.OutputSideFlags, c.outputSide);
        EXPECT_EQ(block.CropMode, 1);
        EXPECT_EQ(block.Options, OPTIONS_ALWAYS);
        EXPECT_EQ(block.GreyLevel, 0xFF);
        EXPECT_EQ(block.BackgroundLevelWord, 0xFFFF);
        EXPECT_EQ(block.BackgroundLevelByte, 0xFF);
        EXPECT_EQ(block.OrientationMode, 0);
    }
}

TEST_F(ScanParametersTest, TheLibraryTurnsPagesOnlyWhenItsCropStepRuns) {
    struct Case {
        int32_t autoCrop;
        bool libraryCrop;
        int32_t orientationMode;
        bool orients;
        uint8_t cropMode, blockOrientation;
    };
    // The crop step runs if either AutoCrop or the library crop is on. Then mode 1 is passed on as
    // 1 and mode 2 as 6, and CropMode is 2, against 1 in the test above, which crops without
    // turning.
    const Case cases[] = {
        {0, false, 1, false, 0, 0},  // the page steps turn the page
        {1, false, 1, true, 2, 1},
        {1, false, 2, true, 2, 6},
        {0, true, 2, true, 2, 6},
    };
    settings.Rotation = 4;
    const DeviceScanParams p = Build(PageNamed(scanwindow::LETTER));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto crop " << c.autoCrop << " library crop " << c.libraryCrop);
        settings.AutoCrop = c.autoCrop;
        settings.AutoOrientationMode = c.orientationMode;
        ImageParamBlock block{};
        EXPECT_EQ(SetLibraryBlock(block, p, settings, ability, {0, FeedMode::FEEDER, false, c.libraryCrop}),
                  c.orients);
        EXPECT_EQ(block.CropMode, c.cropMode);
        EXPECT_EQ(block.OrientationMode, c.blockOrientation);
        // This bit stays in every row, also in the first one, where no crop step runs.
        EXPECT_EQ(block.CropFlags & 0x10, 0x10);
    }
}

}  // namespace

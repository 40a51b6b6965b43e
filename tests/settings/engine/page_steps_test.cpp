// The page steps: a page as the scanner delivered it becomes the page the host asked for.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_globals.h"
#include "page_steps_fixture.h"

namespace pagesteps {
namespace {

using Calls = std::vector<std::string>;

constexpr uint8_t MARK = 0, PAPER = 255;

ImageFrame Frame(uint32_t width, uint32_t length, uint8_t type, uint16_t resolution = 300) {
    return {0, 0, width, length, type, resolution};
}

// The grey value at (x, y) of a finished page of any type: a bitonal bit of 1 is white (255), of 0
// black (0).
uint8_t PixelAt(const std::vector<uint8_t>& page, const ImageFrame& frame, uint32_t x, uint32_t y) {
    const uint32_t stride = BytesPerLineOf(frame.ImageType, frame.Width);
    const uint8_t* row = page.data() + static_cast<size_t>(y) * stride;
    switch (frame.ImageType) {
        case ImageType::BLACK_AND_WHITE:
            return (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        case ImageType::GREY:
            return row[x];
        default:
            return row[3 * x];
    }
}

TEST_F(PageStepsTest, ImageIsCopiedInAndAFrameThatDoesNotFitIsRefused) {
    const std::vector<uint8_t> page = {1, 2, 3, 4, 5, 6};
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    ASSERT_EQ(processor.ScanImageInfo(page.data(), 6, Frame(3, 2, ImageType::GREY), 1), 0);
    ImageFrame frame{};
    EXPECT_EQ(Finished(frame), page);
    EXPECT_EQ(frame.Width, 3u);

    // A frame larger than the delivered bytes: nothing is copied, and the page is no page.
    EXPECT_EQ(processor.ScanImageInfo(page.data(), 6, Frame(4, 2, ImageType::GREY), 2), DeviceCode::NO_IMAGE);
    // ... nor when the buffer is large from an earlier page but the source is not.
    const std::vector<uint8_t> large(64, 7);
    ASSERT_EQ(processor.ScanImageInfo(large.data(), 64, Frame(8, 8, ImageType::GREY), 3), 0);
    EXPECT_EQ(processor.ScanImageInfo(page.data(), 6, Frame(8, 8, ImageType::GREY), 4), DeviceCode::NO_IMAGE);
    EXPECT_EQ(processor.ScanImageInfo(nullptr, 6, Frame(3, 2, ImageType::GREY), 5), DeviceCode::NO_IMAGE);

    processor.FreeXferImage();
    EXPECT_EQ(processor.ImageProcessing(true, ImageType::GREY), DeviceCode::NO_IMAGE);
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    processor.CopyXferImage(&image, &frame);
    EXPECT_EQ(image, nullptr);
}

TEST_F(PageStepsTest, ATakenImageChangesBuffersAndTheSourceKeepsItsSize) {
    processor.SetJobSettings(settings, FeedMode::FEEDER, 0);
    // An earlier, smaller page leaves the processor a buffer of 2 bytes.
    const std::vector<uint8_t> small = {9, 9};
    ASSERT_EQ(processor.ScanImageInfo(small.data(), 2, Frame(2, 1, ImageType::GREY), 1), 0);

    std::vector<uint8_t> scanned = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(processor.TakeScanImage(scanned, Frame(3, 2, ImageType::GREY), 2), 0);
    ImageFrame frame{};
    EXPECT_EQ(Finished(frame), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(scanned.size(), 8u) << "the next scan may fill as much as this one";

    // A frame larger than the source takes nothing: both keep what they hold.
    std::vector<uint8_t> short_ = {5, 5};
    EXPECT_EQ(processor.TakeScanImage(short_, Frame(3, 2, ImageType::GREY), 3), DeviceCode::NO_IMAGE);
    EXPECT_EQ(short_, (std::vector<uint8_t>{5, 5}));
    std::vector<uint8_t> none;
    EXPECT_EQ(processor.TakeScanImage(none, Frame(1, 1, ImageType::GREY), 4), DeviceCode::NO_IMAGE);
}

// Where nothing after the tone looks at the pixels, the tone table is left for the copy out of
// the page; any step after it that does gets the toned page. The colour sample is 100, 128, 200
// through the gamma-180 table (152, 174, 223); grey 0, 50, 128, 200 gives 0, 103, 174, 223.
TEST_F(PageStepsTest, TheToneIsLeftForTheCopyOutOnlyWhenItIsTheLastStepOnThePixels) {
    const std::vector<uint8_t> colour = {100, 128, 200}, grey = {0, 50, 128, 200};
    const std::vector<uint8_t> colourToned = {152, 174, 223}, greyToned = {0, 103, 174, 223};
    const struct {
        const char* name;
        void (*set)(ScanJobSettings&);
        uint8_t mode;
        bool pending;
        std::vector<uint8_t> out;
    } cases[] = {
        {"colour", [](ScanJobSettings&) {}, ImageType::COLOUR, true, colourToned},
        {"grey", [](ScanJobSettings&) {}, ImageType::GREY, true, greyToned},
        // Complemented after the tone: 255 - 152, 255 - 174, 255 - 223.
        {"colour inverted",
         [](ScanJobSettings& s) { s.FrontColorInvert = 1; },
         ImageType::COLOUR,
         false,
         {103, 81, 32}},
        {"grey inverted",
         [](ScanJobSettings& s) { s.FrontGrayInvert = 1; },
         ImageType::GREY,
         false,
         {255, 152, 81, 32}},
        {"half turn", [](ScanJobSettings& s) { s.Rotation = 2; }, ImageType::COLOUR, false, colourToned},
        {"mirror", [](ScanJobSettings& s) { s.Mirror = 1; }, ImageType::COLOUR, false, colourToned},
        {"barcodes", [](ScanJobSettings& s) { s.BarcodeDetection = 1; }, ImageType::COLOUR, false,
         colourToned},
        {"enlarged", [](ScanJobSettings& s) { s.ColorResolution = 600; }, ImageType::COLOUR, false, {}},
        {"imprinted", [](ScanJobSettings& s) { s.DigitalImprinter = 1; }, ImageType::COLOUR, false, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        settings = ScanJobSettings{};
        settings.FrontColor = settings.FrontGray = 2;  // normal: the gamma-180 table alone
        settings.ColorResolution = settings.GrayResolution = 300;
        test.set(settings);
        const bool isColour = test.mode == ImageType::COLOUR;
        const std::vector<uint8_t>& in = isColour ? colour : grey;
        Start(isColour ? Frame(1, 1, ImageType::COLOUR) : Frame(4, 1, ImageType::GREY), in);
        ASSERT_EQ(processor.ImageProcessing(true, test.mode), 0);
        uint8_t* image = nullptr;
        ImageFrame frame{};
        const PendingTone* tone = nullptr;
        processor.CopyXferImage(&image, &frame, &tone);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(tone != nullptr, test.pending);
        if (test.out.empty()) continue;
        std::vector<uint8_t> out(ImageByteCount(frame));
        if (tone) {
            tone->CopyOut(out.data(), image, 0, static_cast<uint32_t>(out.size()));
        } else {
            std::memcpy(out.data(), image, out.size());
        }
        EXPECT_EQ(out, test.out);
    }
}

TEST(PendingTone, CopiesOutTheTonedBytesThroughTheTableAndTheRestAsTheyAre) {
    PendingTone tone{};
    for (int i = 0; i < 256; ++i) tone.table[i] = static_cast<uint8_t>(255 - i);
    tone.byteCount = 6;
    const std::vector<uint8_t> page = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> out(5);
    tone.CopyOut(out.data(), page.data(), 4, 5);  // bytes 4 and 5 are toned, 6 to 8 are not
    EXPECT_EQ(out, (std::vector<uint8_t>{251, 250, 6, 7, 8}));
    tone.CopyOut(out.data(), page.data(), 7, 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
}

// Letter at 200 dpi: 1696 x 2200.
TEST_F(PageStepsTest, LetterAt200DpiHasTheBytesOfItsMode) {
    settings.BinaryResolution = settings.GrayResolution = settings.ColorResolution = 200;
    const struct {
        uint8_t mode;
        size_t bytes;
    } cases[] = {
        {ImageType::BLACK_AND_WHITE, 466400}, {ImageType::GREY, 3731200}, {ImageType::COLOUR, 11193600}};
    const std::vector<uint8_t> page(1696 * 2200 * 3, 200);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{test.mode});
        Start(Frame(1696, 2200, ImageType::COLOUR, 200), page);
        ASSERT_EQ(processor.ImageProcessing(true, test.mode), 0);
        ImageFrame frame{};
        EXPECT_EQ(Finished(frame).size(), test.bytes);
        EXPECT_EQ(frame.ImageType, test.mode);
        EXPECT_EQ(frame.Width, 1696u);
        EXPECT_EQ(frame.Length, 2200u);
    }
}

TEST_F(PageStepsTest, ColourToneMapsTheSamples) {
    const struct {
        int32_t tone, brightness;
        std::array<uint8_t, 3> out;  // of 100, 128, 200
    } cases[] = {
        {0, 0, {103, 172, 255}},   // document: the document curve, then the plain table
        {1, 0, {153, 175, 223}},   // photo: the photo curve
        {2, 0, {152, 174, 223}},   // normal: the gamma-180 table alone
        {0, 20, {128, 197, 255}},  // brightness 20 adds 25 after the document curve
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "tone " << test.tone << " brightness " << test.brightness);
        settings.FrontColor = test.tone;
        settings.FrontColorBrightness = test.brightness;
        Start(Frame(1, 1, ImageType::COLOUR), {100, 128, 200});
        ASSERT_EQ(processor.ImageProcessing(true, ImageType::COLOUR), 0);
        ImageFrame frame{};
        const std::vector<uint8_t> page = Finished(frame);
        EXPECT_EQ(page, std::vector<uint8_t>(test.out.begin(), test.out.end()));
    }
}

TEST_F(PageStepsTest, ColourScanForBitonalOutputIsReducedThenGreyThenThresholded) {
    settings.BinaryResolution = 200;
    // 30 x 3 at 300 dpi: the left third dark red, the rest light.
    std::vector<uint8_t> page;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 30; ++x) {
            const std::array<uint8_t, 3> rgb =
                x < 10 ? std::array<uint8_t, 3>{90, 10, 10} : std::array<uint8_t, 3>{240, 240, 230};
            page.insert(page.end(), rgb.begin(), rgb.end());
        }
    Start(Frame(30, 3, ImageType::COLOUR), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    EXPECT_EQ(PrimitiveCalls(), (Calls{"DeleteXYPixel", "ColorToGray", "GrayToBW 128"}));
    ImageFrame frame{};
    const std::vector<uint8_t> finished = Finished(frame);
    EXPECT_EQ(frame.ImageType, ImageType::BLACK_AND_WHITE);
    EXPECT_EQ(frame.Resolution, 200);
    EXPECT_EQ(frame.Width, 20u);
    EXPECT_EQ(frame.Length, 2u);
    // The first 6 or 7 pixels of each 20 are black, the rest white.
    for (uint32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelAt(finished, frame, 0, y), 0) << y;
        EXPECT_EQ(PixelAt(finished, frame, 5, y), 0) << y;
        EXPECT_EQ(PixelAt(finished, frame, 8, y), 255) << y;
        EXPECT_EQ(PixelAt(finished, frame, 19, y), 255) << y;
    }
}

TEST_F(PageStepsTest, BinarisationMethods) {
    const struct {
        int32_t method, brightness;
        uint8_t pattern;   // the scanner's pattern number of the method
        uint8_t gray;      // every pixel of the 8 x 1 page
        uint8_t expected;  // the packed row; a set bit is white
        const char* threshold;
    } cases[] = {
        {2, 0, 0, 127, 0x00, "GrayToBW 128"},   // a plain threshold: 127 is black ...
        {2, 0, 0, 128, 0xFF, "GrayToBW 128"},   // ... 128 white
        {2, 20, 0, 110, 0xFF, "GrayToBW 128"},  // brightness first: 110 + 25 is white
        // Matrix 0's first row 127 201 174 147 120 46 73 100: 150 lies above all but two.
        {3, 0, 0, 150, 0x9F, "GrayToBW 128"},
        // Matrix 15's first row 6 238 62 222 10 226 50 210.
        {4, 0, 15, 150, 0xAA, "GrayToBW 128"},
        // Error diffusion of 100: 0 255 0 0 255 0 0 255 along the row.
        {8, 0, 0, 100, 0x49, "GrayToBW 128"},
    };
    DeviceAbility& ability = ModelGlobals().ability;
    const DeviceAbility saved = ability;
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "method " << test.method << " grey " << int{test.gray});
        ability.HalftonePatterns[test.method % 8] = test.pattern;
        settings.FrontBinary = test.method;
        settings.FrontBinaryBrightness = test.brightness;
        PrimitiveCalls().clear();
        Start(Frame(8, 1, ImageType::GREY), Grey(8, 1, test.gray));
        ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
        ImageFrame frame{};
        EXPECT_EQ(Finished(frame), std::vector<uint8_t>{test.expected});
        EXPECT_EQ(PrimitiveCalls(), Calls{test.threshold});
    }
    ability = saved;
}

// White paper 16 x 8 with a black square over columns 4-11 of rows 2-5: paper is 1 bits, the
// square 0 bits, the first pixel in the high bit.
TEST_F(PageStepsTest, ThresholdedPaperIsSetBitsAndPrintClearBits) {
    settings.FrontBinary = 2;
    settings.FrontBinaryThreshold = 128;
    std::vector<uint8_t> page = Grey(16, 8, PAPER);
    for (uint32_t y = 2; y < 6; ++y)
        for (uint32_t x = 4; x < 12; ++x) page[y * 16 + x] = MARK;
    Start(Frame(16, 8, ImageType::GREY), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    ImageFrame frame{};
    const std::vector<uint8_t> paper = {0xFF, 0xFF}, square = {0xF0, 0x0F};
    std::vector<uint8_t> expected;
    for (uint32_t y = 0; y < 8; ++y) {
        const std::vector<uint8_t>& row = y >= 2 && y < 6 ? square : paper;
        expected.insert(expected.end(), row.begin(), row.end());
    }
    EXPECT_EQ(Finished(frame), expected);
    EXPECT_EQ(frame.ImageType, ImageType::BLACK_AND_WHITE);
}

TEST_F(PageStepsTest, FixedThresholdUsesTheSidesOwnThreshold) {
    settings.FrontBinaryThreshold = 50;
    settings.BackBinaryThreshold = 200;
    for (const bool front : {true, false}) {
        PrimitiveCalls().clear();
        Start(Frame(8, 1, ImageType::GREY), Grey(8, 1, 100));
        ASSERT_EQ(processor.ImageProcessing(front, ImageType::BLACK_AND_WHITE), 0);
        ImageFrame frame{};
        // 100 is white against the front's 50, black against the back's 200.
        EXPECT_EQ(Finished(frame), std::vector<uint8_t>{static_cast<uint8_t>(front ? 0xFF : 0x00)});
        EXPECT_EQ(PrimitiveCalls(), Calls{front ? "GrayToBW 50" : "GrayToBW 200"});
    }
}

TEST_F(PageStepsTest, GreyNormalMapsThroughTheGamma180Table) {
    Start(Frame(4, 1, ImageType::GREY), {0, 50, 128, 200});
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
    ImageFrame frame{};
    EXPECT_EQ(Finished(frame), (std::vector<uint8_t>{0, 103, 174, 223}));
}

// A page 6 wide and 4 long with a mark in its top left corner; where the mark ends up.
TEST_F(PageStepsTest, TurnsMoveTheMarkedCorner) {
    struct TurnCase {
        int32_t rotation;
        bool front, flipSide;
        uint32_t width, length, markX, markY;
        Calls calls;
    };
    const TurnCase cases[] = {
        {0, true, false, 6, 4, 0, 0, {}},
        {1, true, false, 4, 6, 3, 0, {"RotateCW90Image"}},
        {2, true, false, 6, 4, 5, 3, {"Rotate180Image"}},
        {3, true, false, 4, 6, 0, 5, {"RotateCCW90Image"}},
        // The back of a sheet turned over comes out with half a turn more.
        {0, false, true, 6, 4, 5, 3, {"Rotate180Image"}},
        {1, false, true, 4, 6, 0, 5, {"RotateCCW90Image"}},
        {2, false, true, 6, 4, 0, 0, {}},
        {3, false, true, 4, 6, 3, 0, {"RotateCW90Image"}},
        // Without FlipSide the back turns as the front does.
        {2, false, false, 6, 4, 5, 3, {"Rotate180Image"}},
    };
    for (const TurnCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << test.rotation << (test.front ? " front" : " back")
                                        << (test.flipSide ? " flipped" : ""));
        settings.Rotation = test.rotation;
        settings.FlipSide = test.flipSide;
        settings.FrontCount = settings.BackCount = 1;
        std::vector<uint8_t> page = Grey(6, 4, PAPER);
        page[0] = MARK;
        PrimitiveCalls().clear();
        settings.FrontGray = settings.BackGray = 2;
        Start(Frame(6, 4, ImageType::GREY), page);
        ASSERT_EQ(processor.ImageProcessing(test.front, ImageType::GREY), 0);
        EXPECT_EQ(PrimitiveCalls(), test.calls);
        ImageFrame frame{};
        const std::vector<uint8_t> finished = Finished(frame);
        ASSERT_EQ(frame.Width, test.width);
        ASSERT_EQ(frame.Length, test.length);
        for (uint32_t y = 0; y < frame.Length; ++y)
            for (uint32_t x = 0; x < frame.Width; ++x)
                EXPECT_EQ(PixelAt(finished, frame, x, y) == MARK, x == test.markX && y == test.markY)
                    << x << ", " << y;
    }
}

// A bitonal page 16 wide and 3 long turned a quarter is 16 rows of one byte each.
TEST_F(PageStepsTest, QuarterTurnOfABitonalPageKeepsWholeByteRows) {
    settings.Rotation = 1;
    settings.FrontBinary = 2;
    std::vector<uint8_t> page = Grey(16, 3, PAPER);
    page[0] = MARK;
    Start(Frame(16, 3, ImageType::GREY), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    ImageFrame frame{};
    const std::vector<uint8_t> finished = Finished(frame);
    ASSERT_EQ(frame.Width, 3u);
    ASSERT_EQ(frame.Length, 16u);
    ASSERT_EQ(finished.size(), 16u);
    // White paper in the three high bits of each row, the mark black in the top right corner.
    EXPECT_EQ(finished[0] & 0xE0, 0xC0);
    for (size_t i = 1; i < finished.size(); ++i) EXPECT_EQ(finished[i] & 0xE0, 0xE0) << i;
}

TEST_F(PageStepsTest, AutomaticRotationIsTheLibrarysUnlessItsCropStepTurnsThePages) {
    settings.Rotation = 4;
    std::vector<uint8_t> page = Grey(6, 4, PAPER);
    page[0] = MARK;
    for (const bool libraryOrients : {false, true}) {
        PrimitiveCalls().clear();
        Start(Frame(6, 4, ImageType::GREY), page);
        processor.SetLibraryOrients(libraryOrients);
        ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
        EXPECT_EQ(PrimitiveCalls(), libraryOrients ? Calls{} : Calls{"AutoOrientation"});
        ImageFrame frame{};
        // The stand-in finds every page upright: the page comes back as it lay.
        EXPECT_EQ(Finished(frame).size(), 24u);
        EXPECT_EQ(frame.Width, 6u);
    }
}

TEST_F(PageStepsTest, MirrorWidensABitonalPageToWholeBytesFirst) {
    settings.Mirror = 1;
    std::vector<uint8_t> page = Grey(10, 2, PAPER);
    page[0] = MARK;
    Start(Frame(10, 2, ImageType::GREY), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    EXPECT_EQ(PrimitiveCalls(), (Calls{"GrayToBW 128", "DoPixelBoundary", "MirrorImage"}));
    ImageFrame frame{};
    const std::vector<uint8_t> finished = Finished(frame);
    ASSERT_EQ(frame.Width, 16u);
    // The six new pixels are white paper; the mark ends up black in the last pixel of the top row.
    EXPECT_EQ(finished, (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0xFF}));

    // A grey page is mirrored as it is.
    PrimitiveCalls().clear();
    Start(Frame(3, 1, ImageType::GREY), {MARK, 128, PAPER});
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
    EXPECT_EQ(PrimitiveCalls(), Calls{"MirrorImage"});
    EXPECT_EQ(Finished(frame), (std::vector<uint8_t>{255, 174, 0}));
}

TEST_F(PageStepsTest, ResolutionIsRaisedOnlyAboveTheScanResolution) {
    const struct {
        int32_t output;
        uint32_t width, length;
        Calls calls;
    } cases[] = {
        {300, 4, 2, {"InsertXYPixel"}},
        {200, 4, 2, {}},
        {100, 2, 1, {"DeleteXYPixel"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "output " << test.output);
        settings.GrayResolution = test.output;
        settings.FrontGray = 0;  // document: the grey-quality step, not the tone table
        PrimitiveCalls().clear();
        // 4 x 2 at 200 dpi ... at 300 dpi 6 x 3, the first column doubled.
        Start(Frame(4, 2, ImageType::GREY, 200), {10, 20, 30, 40, 50, 60, 70, 80});
        ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
        EXPECT_EQ(PrimitiveCalls(), test.calls);
        ImageFrame frame{};
        const std::vector<uint8_t> finished = Finished(frame);
        EXPECT_EQ(frame.Resolution, test.output);
        if (test.output == 300) {
            ASSERT_EQ(frame.Width, 6u);
            ASSERT_EQ(frame.Length, 3u);
            EXPECT_EQ(finished, (std::vector<uint8_t>{10, 10, 20, 30, 30, 40, 10, 10, 20, 30, 30, 40, 50, 50,
                                                      60, 70, 70, 80}));
        } else {
            EXPECT_EQ(frame.Width, test.width);
            EXPECT_EQ(frame.Length, test.length);
        }
    }
}

TEST_F(PageStepsTest, InvertComplementsThePageOfItsMode) {
    settings.FrontBinaryInvert = 1;
    std::vector<uint8_t> page = Grey(8, 1, PAPER);
    page[0] = MARK;
    Start(Frame(8, 1, ImageType::GREY), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    ImageFrame frame{};
    // White paper with a black mark is 0x7F; inverted, black paper with a white mark.
    EXPECT_EQ(Finished(frame), std::vector<uint8_t>{0x80});
    // The grey page has an invert setting of its own.
    Start(Frame(8, 1, ImageType::GREY), page);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
    EXPECT_EQ(Finished(frame)[0], MARK);
}

TEST_F(PageStepsTest, FailedPrimitiveLeavesThePageAsItWas) {
    entries.ColorToGray = nullptr;
    entries.GrayToBW = nullptr;
    Start(Frame(2, 1, ImageType::COLOUR), {10, 20, 30, 40, 50, 60});
    settings.FrontColor = 2;
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    ImageFrame frame{};
    // Still colour, and said to be.
    EXPECT_EQ(Finished(frame).size(), 6u);
    EXPECT_EQ(frame.ImageType, ImageType::COLOUR);
}

}  // namespace
}  // namespace pagesteps

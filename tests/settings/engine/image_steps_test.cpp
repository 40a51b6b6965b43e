// Page image records and the steps the image-step library does: what the library is asked, and
// what the engine makes of its answer.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"

namespace {

struct ImageRecordCase {
    ImageFrame frame;
    uint32_t byteCount, bytesPerLine;
    uint8_t bitsPerPixel;
};

TEST(ImageRecords, RowsArePackedForEachImageType) {
    // A row is the width times the bits per pixel, rounded up to whole bytes: 9 bitonal pixels
    // need 2 bytes, so 2 rows need 4. The letter-sized colour page has 1696 * 3 = 5088 bytes a
    // row, and 2200 rows make 11193600.
    const ImageRecordCase cases[] = {
        {{0, 0, 1, 10, ImageType::BLACK_AND_WHITE, 300}, 10, 1, 1},
        {{0, 0, 9, 2, ImageType::BLACK_AND_WHITE, 300}, 4, 2, 1},
        {{0, 0, 100, 3, ImageType::GREY, 200}, 300, 100, 8},
        {{0, 0, 100, 3, ImageType::COLOUR, 200}, 900, 300, 24},
        {{0, 0, 1696, 2200, ImageType::COLOUR, 200}, 11193600, 5088, 24},
    };
    for (const ImageRecordCase& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int{test.frame.ImageType} << " width " << test.frame.Width);
        EXPECT_EQ(ImageByteCount(test.frame), test.byteCount);
        const ImageDescription description = BuildImageDescription(test.frame);
        EXPECT_EQ(description.Width, test.frame.Width);
        EXPECT_EQ(description.Length, test.frame.Length);
        EXPECT_EQ(description.BytesPerLine, test.bytesPerLine);
        EXPECT_EQ(description.BitsPerPixel, test.bitsPerPixel);
        EXPECT_EQ(description.XResolution, test.frame.Resolution);
        EXPECT_EQ(description.YResolution, test.frame.Resolution);
        // Giving the length makes the comparison cover all ten bytes; a plain C string would end
        // at the first null and prove nothing about the rest.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(description.reserved22), 10),
                  std::string(10, '\0'));
    }
}

TEST(ImageRecords, LookupTableReplacesEachByteInPlace) {
    uint8_t identity[256], inverse[256];
    std::iota(std::begin(identity), std::end(identity), 0);
    for (int i = 0; i < 256; ++i) inverse[i] = static_cast<uint8_t>(255 - i);
    uint8_t bytes[] = {0, 1, 128, 255, 7};
    EXPECT_EQ(ApplyLookupTable(bytes, 5, identity), 5u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{0, 1, 128, 255, 7}));
    // The identity pass left the bytes as they were, so this one starts from the same values. With
    // a count of 4 the fifth byte, 7, must stay: 128 becomes 127, but 7 does not become 248.
    EXPECT_EQ(ApplyLookupTable(bytes, 4, inverse), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{255, 254, 127, 0, 7}));
}

// A stand-in image-step library inside the test: it keeps what each call was given and answers
// as the test asks.
struct LibraryCall {
    std::string entry;
    ImageParamBlock block{};
    std::vector<uint8_t> fourth;  // the drop-out's colour table
    bool hadOutput = false;
};
std::vector<LibraryCall> g_calls;
int32_t g_result = 0, g_status = 0;
uint32_t g_outputWidth = 0, g_outputLength = 0;
std::vector<uint8_t> g_outputImage;  // handed out by AutoOrientation when not empty
int g_freed = 0;

// Keeps the request first and writes the answer into the caller's block afterwards, so a recorded
// block shows what the step asked, without the output size given here. The return value and the
// status word are set separately, which lets a test tell which of the two a step heeds.
int32_t Record(const char* entry, void* output, ImageParamBlock* block, const void* fourth,
               size_t fourthBytes, int32_t* status) {
    LibraryCall call{entry, *block, {}, output != nullptr};
    // fourthBytes must not exceed what the caller's pointer really holds, since that many bytes
    // are read from it. With 0 the pointer is ignored and fourth stays empty.
    if (fourth)
        call.fourth.assign(static_cast<const uint8_t*>(fourth),
                           static_cast<const uint8_t*>(fourth) + fourthBytes);
    g_calls.push_back(call);
    block->OutputWidth = g_outputWidth;
    block->OutputLength = g_outputLength;
    *status = g_status;
    return g_result;
}

// Makes one entry with the signature the steps share. The recorded name comes from the function's
// own name, so the two cannot drift apart. fourthBytes says how much of the fourth argument to
// keep: 15 for the drop-out's colour table, 0 for the entries whose fourth argument is not looked
// at.
#define RECORDING_STEP(name, fourthBytes)                                                              \
    int32_t ISISAPI name(void*, void* output, ImageParamBlock* block, void* fourth, int32_t* status) { \
        return Record(#name, output, block, fourth, fourthBytes, status);                              \
    }
RECORDING_STEP(BackgroundProcess, 0)
RECORDING_STEP(AdvColorDrop2, 15)
RECORDING_STEP(lThreshold, 0)
RECORDING_STEP(DoDespeckle, 0)
RECORDING_STEP(FormLinesRemoval, 0)
RECORDING_STEP(BlankPageDetection, 0)
RECORDING_STEP(PunchHoleRemoval, 0)
RECORDING_STEP(AutoColorDetection, 0)

int32_t ISISAPI AutoOrientation(void*, void* output, ImageParamBlock* block, void*, int32_t* status) {
    const int32_t result = Record("AutoOrientation", output, block, nullptr, 0, status);
    if (!g_outputImage.empty()) *static_cast<void**>(output) = g_outputImage.data();
    return result;
}
// Counts only the return of the very buffer AutoOrientation handed out, so freeing some other
// pointer shows up as a missing count. Nothing is released, because the vector owns the memory.
int32_t ISISAPI FreeMemory(void* block) {
    if (block == g_outputImage.data()) ++g_freed;
    return 0;
}

LibraryEntryTable RecordingLibrary() {
    LibraryEntryTable entries{};
    entries.BackgroundProcess = BackgroundProcess;
    entries.AdvColorDrop2 = AdvColorDrop2;
    entries.lThreshold = lThreshold;
    entries.DoDespeckle = DoDespeckle;
    entries.FormLinesRemoval = FormLinesRemoval;
    entries.BlankPageDetection = BlankPageDetection;
    entries.PunchHoleRemoval = PunchHoleRemoval;
    entries.AutoColorDetection = AutoColorDetection;
    entries.AutoOrientation = AutoOrientation;
    entries.FreeMemory = FreeMemory;
    return entries;
}

// The two halves appear the other way round in the block's DeviceId: product first, then vendor,
// "0A1C2B7B".
constexpr uint32_t USB_ID = 0x2B7B0A1C;  // vendor 2B7B, product 0A1C

class LibraryStepTest : public testing::Test {
protected:
    // The globals outlive each test, so calls and answers left by the one before must be cleared.
    // The defaults mean success, an output size of 0 x 0 and no turned image.
    void SetUp() override {
        g_calls.clear();
        g_result = g_status = 0;
        g_outputWidth = g_outputLength = 0;
        g_outputImage.clear();
        g_freed = 0;
    }
    // The 200 is the background reference that the block is later expected to carry. Tests call
    // this after filling in the settings, and again after each change to them.
    void Begin(uint8_t feedMode = FeedMode::FEEDER) { processor.BeginJob(USB_ID, feedMode, 200, settings); }
    static ImageDescription Page(uint8_t type, uint32_t width = 100, uint32_t length = 4) {
        return BuildImageDescription({0, 0, width, length, type, 300});
    }

    LibraryEntryTable entries = RecordingLibrary();
    ImageProcessor processor{entries};
    ScanJobSettings settings{};
    // Room for the default page of 100 x 4 in colour, 1200 bytes. The round brackets matter:
    // braces would make a vector of one element. The larger pages described in some tests are
    // never passed with this buffer.
    std::vector<uint8_t> image = std::vector<uint8_t>(100 * 4 * 3);
};

TEST_F(LibraryStepTest, BlockCarriesTheJobAndTheImage) {
    Begin(FeedMode::FEEDER_BOTH_SIDES);
    struct FormatCase {
        uint8_t type, pixelFormat, channels;
    };
    for (const FormatCase& test : {FormatCase{ImageType::BLACK_AND_WHITE, PixelFormat::BITONAL, 1},
                                   FormatCase{ImageType::GREY, PixelFormat::GREY, 1},
                                   FormatCase{ImageType::COLOUR, PixelFormat::COLOUR, 3}}) {
        ImageDescription description = Page(test.type, 2550, 3300);
        description.XResolution = 0x10000 + 300;  // the block keeps the low half
        // No library step runs here; the block is filled from the description alone and read back
        // through Block().
        processor.SetImageParams(description);
        const ImageParamBlock& block = processor.Block();
        EXPECT_STREQ(block.DeviceId, "0A1C2B7B");
        EXPECT_EQ(block.FeedMode, FeedMode::FEEDER_BOTH_SIDES);
        EXPECT_EQ(block.BackgroundReference, 200);
        EXPECT_EQ(block.PixelFormat, test.pixelFormat);
        EXPECT_EQ(block.Channels, test.channels);
        EXPECT_EQ(block.BitsPerPixel, description.BitsPerPixel);
        EXPECT_EQ(block.Width, 2550u);
        EXPECT_EQ(block.Length, 3300u);
        EXPECT_EQ(block.BytesPerLine, description.BytesPerLine);
        EXPECT_EQ(block.XResolution, 300);
        EXPECT_EQ(block.YResolution, 300);
        // Masked, because the block may carry further option bits besides the ones that must be
        // there.
        EXPECT_EQ(block.Options & OPTIONS_ALWAYS, OPTIONS_ALWAYS);
    }
}

// The mean is a whole number with the fraction dropped: 200 + 210 + 221 = 631, and a third of that
// is 210. The flatbed's 273 gives exactly 91. Scanning both sides still uses the feeder's values.
TEST(BackgroundReference, AveragesTheReferenceOfWhereThePaperLies) {
    DeviceAbilityRecord ability{};
    ability.FeederReference[0] = 200, ability.FeederReference[1] = 210, ability.FeederReference[2] = 221;
    ability.FlatbedReference[0] = 90, ability.FlatbedReference[1] = 90, ability.FlatbedReference[2] = 93;
    EXPECT_EQ(BackgroundReferenceOf(ability, FeedMode::FEEDER), 210);
    EXPECT_EQ(BackgroundReferenceOf(ability, FeedMode::FEEDER_BOTH_SIDES), 210);
    EXPECT_EQ(BackgroundReferenceOf(ability, FeedMode::FLATBED), 91);
}

// The settings keep the removal's fill colour in BackgroundSmooth and the smoothing's mode in
// BackgroundRemoval; each choice must reach the library.
TEST_F(LibraryStepTest, BackgroundModeFollowsWhatTheSettingsStored) {
    struct BackgroundCase {
        int32_t processing, smooth, removal;
        uint8_t mode;
    };
    // For REMOVAL the mode depends on smooth alone, 0xF1 or 0xF3, and a removal of 1 changes
    // nothing. For SMOOTH it is the other way round: removal picks 0x30 or 0x31 and smooth is
    // ignored.
    const BackgroundCase cases[] = {
        {BackgroundProcessingMode::REMOVAL, 0, 0, 0xF1}, {BackgroundProcessingMode::REMOVAL, 1, 0, 0xF3},
        {BackgroundProcessingMode::REMOVAL, 0, 1, 0xF1}, {BackgroundProcessingMode::SMOOTH, 0, 0, 0x30},
        {BackgroundProcessingMode::SMOOTH, 0, 1, 0x31},  {BackgroundProcessingMode::SMOOTH, 1, 0, 0x30},
    };
    for (const BackgroundCase& test : cases) {
        // Each case must find its own call at index 0.
        g_calls.clear();
        settings.BackgroundProcessing = test.processing;
        settings.BackgroundSmooth = test.smooth;
        settings.BackgroundRemoval = test.removal;
        settings.BackgroundSensitivity = 7;
        Begin();
        processor.SetPageNumber(3);
        EXPECT_EQ(processor.DoBackgroundProcessing(image.data(), Page(ImageType::GREY)), 0);
        ASSERT_EQ(g_calls.size(), 1u);
        const ImageParamBlock& block = g_calls[0].block;
        EXPECT_EQ(block.BackgroundMode, test.mode)
            << "processing " << test.processing << " smooth " << test.smooth << " removal " << test.removal;
        EXPECT_EQ(block.BackgroundSensitivity, 7);
        EXPECT_EQ(block.PageNumber, 3);
        EXPECT_EQ(block.GreyLevel, NO_VALUE_BYTE);
        EXPECT_EQ(block.BackgroundLevelWord, NO_VALUE_WORD);
        EXPECT_EQ(block.BackgroundLevelByte, NO_VALUE_BYTE);
    }
    // Nothing to do for a bitonal page, or without the setting.
    g_calls.clear();
    // The settings still ask for smoothing from the last case above, so the page type alone must
    // stop this call. The colour page further down is of a type that could be processed, so there
    // the missing setting must do it.
    EXPECT_EQ(processor.DoBackgroundProcessing(image.data(), Page(ImageType::BLACK_AND_WHITE)), 0);
    settings.BackgroundProcessing = 0;
    Begin();
    EXPECT_EQ(processor.DoBackgroundProcessing(image.data(), Page(ImageType::COLOUR)), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LibraryStepTest, GreyDropOutOfACustomColourSendsItsColourAndLeavesAGreyImage) {
    // In these tests 4 stands for the custom colour, whose three channels come from the settings
    // below; smaller values are named colours.
    settings.GrayDropout = 4;
    settings.GrayDropoutMode = 1;
    settings.GrayDropoutThreshold = 77;  // a custom colour always uses the default threshold
    settings.GrayDropoutRed = 10, settings.GrayDropoutGreen = 20, settings.GrayDropoutBlue = 30;
    Begin();
    ImageDescription description = Page(ImageType::COLOUR);
    ASSERT_EQ(processor.DoColorDropOut(image.data(), description, ImageType::GREY), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    const ImageParamBlock& block = g_calls[0].block;
    EXPECT_EQ(block.FormatWord, FormatWord::TO_GREY);
    EXPECT_EQ(block.GreyMode, 0);
    EXPECT_EQ(block.GreyDropoutFlags, 0x81);
    EXPECT_EQ(block.GreyDropoutColour, 4);
    EXPECT_EQ(block.GreyDropoutThreshold, 10);
    EXPECT_EQ(block.GreySensitivity, 0xF7);
    EXPECT_EQ(block.GreyLevel, 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(block.GreyDropoutCustomColour, block.GreyDropoutCustomColour + 4),
              (std::vector<uint8_t>{10, 20, 30, 10}));
    // The custom colour takes the first three of the table's 15 bytes, and the other twelve stay
    // 255.
    std::vector<uint8_t> table(15, 255);
    table[0] = 10, table[1] = 20, table[2] = 30;
    EXPECT_EQ(g_calls[0].fourth, table);
    EXPECT_EQ(description.ImageType, ImageType::GREY);
    EXPECT_EQ(description.BitsPerPixel, 8);
    EXPECT_EQ(description.Width, 100u);
    EXPECT_EQ(description.BytesPerLine, 100u);  // one byte a pixel, no longer three
}

TEST_F(LibraryStepTest, BitonalDropOutTakesTheLibrarysWidth) {
    settings.BinaryDropout = 1;  // a named colour
    settings.BinaryDropoutMode = 0;
    settings.BinaryDropoutThreshold = 77;
    Begin();
    g_outputWidth = 98;
    ImageDescription description = Page(ImageType::COLOUR, 98);
    ASSERT_EQ(processor.DoColorDropOut(image.data(), description, ImageType::BLACK_AND_WHITE), 0);
    const ImageParamBlock& block = g_calls.at(0).block;
    EXPECT_EQ(block.FormatWord, FormatWord::TO_BITONAL);
    EXPECT_EQ(block.ThresholdMode, 0);
    EXPECT_EQ(block.BitonalDropoutFlags, 0x41);
    EXPECT_EQ(block.BitonalDropoutColour, 1);
    EXPECT_EQ(block.BitonalDropoutThreshold, 10);  // no drop-out mode: the default threshold
    // 98 pixels fill 12 bytes and 2 bits, so a row needs 13.
    EXPECT_EQ(block.BitonalBytesPerLine, 13);
    EXPECT_EQ(block.BitonalDropoutLevel, 0xFF);
    EXPECT_EQ(block.ThresholdCentre, 0x80);
    // A named colour travels by its number in the block, so no entry of the table is filled in.
    EXPECT_EQ(g_calls[0].fourth, std::vector<uint8_t>(15, 255));
    EXPECT_EQ(description.ImageType, ImageType::BLACK_AND_WHITE);
    EXPECT_EQ(description.BitsPerPixel, 1);
    EXPECT_EQ(description.Width, 98u);
    EXPECT_EQ(description.BytesPerLine, 13u);
}

// Each of the three refused calls has a reason of its own: the target is colour, the source is
// already grey, or the setting for a grey target is 0. A refusal has its own code, so a caller can
// tell it from a failure of the library.
TEST_F(LibraryStepTest, DropOutWithoutAColourToDropOrOfAFailedCallLeavesTheImage) {
    settings.BinaryDropout = 2;
    settings.GrayDropout = 0;
    Begin();
    ImageDescription colour = Page(ImageType::COLOUR), grey = Page(ImageType::GREY);
    EXPECT_EQ(processor.DoColorDropOut(image.data(), colour, ImageType::COLOUR), DROP_OUT_NOT_RUN);
    EXPECT_EQ(processor.DoColorDropOut(image.data(), grey, ImageType::BLACK_AND_WHITE), DROP_OUT_NOT_RUN);
    EXPECT_EQ(processor.DoColorDropOut(image.data(), colour, ImageType::GREY), DROP_OUT_NOT_RUN);
    EXPECT_TRUE(g_calls.empty());
    // BinaryDropout is set, so the bitonal target does reach the library, and its error comes back
    // unchanged. The description must then still say colour with 300 bytes a row, since the pixels
    // were not converted.
    g_result = -5;
    EXPECT_EQ(processor.DoColorDropOut(image.data(), colour, ImageType::BLACK_AND_WHITE), -5);
    EXPECT_EQ(colour.ImageType, ImageType::COLOUR);
    EXPECT_EQ(colour.BytesPerLine, 300u);
}

TEST_F(LibraryStepTest, DynamicThresholdMakesTheDescriptionBitonal) {
    Begin();
    g_outputWidth = 100;
    ImageDescription description = Page(ImageType::GREY);
    ASSERT_EQ(processor.DoDynamicThreshold(image.data(), description, true, 9), 0);
    const ImageParamBlock& block = g_calls.at(0).block;
    EXPECT_EQ(block.FormatWord, FormatWord::TO_BITONAL);
    EXPECT_EQ(block.ThresholdMode, 10);
    EXPECT_EQ(block.ThresholdCentre, 128);
    // The block carries 100 / 8 with the remainder dropped, while the description checked below
    // counts the partly filled byte too and has 13.
    EXPECT_EQ(block.BitonalBytesPerLine, 12);
    EXPECT_EQ(block.ThresholdSensitivity, 9);
    EXPECT_EQ(description.ImageType, ImageType::BLACK_AND_WHITE);
    EXPECT_EQ(description.BitsPerPixel, 1);
    EXPECT_EQ(description.BytesPerLine, 13u);
}

TEST_F(LibraryStepTest, CleanUpStepsKeepTheirSettingsInTheLibrarysRange) {
    // Both noise settings lie above what the block may hold and are cut to its limits: 300 becomes
    // 255 and 50 becomes 30.
    settings.NoiseNumber = 300;
    settings.NoiseRedius = 50;
    settings.LineRemoval = 2;
    settings.LineRemovalLength = 10;  // millimetres
    Begin();
    const ImageDescription bitonal = Page(ImageType::BLACK_AND_WHITE);
    EXPECT_EQ(processor.DespeckleImage(image.data(), bitonal), 0);
    EXPECT_EQ(processor.DoLineRemoval(image.data(), bitonal), 0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].block.DespeckleOn, 1);
    EXPECT_EQ(g_calls[0].block.DespeckleCount, 255);
    EXPECT_EQ(g_calls[0].block.DespeckleRadius, 30);
    EXPECT_EQ(g_calls[1].block.LineRemoval, 2);
    // The length is converted with the page's resolution: 10 mm at 300 dots per inch is 10 / 25.4
    // * 300 = 118.1, kept as 118.
    EXPECT_EQ(g_calls[1].block.LineRemovalLength, 118);
    EXPECT_EQ(g_calls[1].block.FormatWord, PixelFormat::BITONAL);
    // Only bitonal pages are cleaned so.
    EXPECT_EQ(processor.DespeckleImage(image.data(), Page(ImageType::GREY)), 0);
    EXPECT_EQ(processor.DoLineRemoval(image.data(), Page(ImageType::GREY)), 0);
    EXPECT_EQ(g_calls.size(), 2u);
}

// The two settings choose what the library judges by. With 2 the configured size is sent and the
// threshold is a fixed 128, whatever the setting says; with 1 the configured threshold is sent and
// the size is 0.
TEST_F(LibraryStepTest, BlankPageIsToldByTheStatusWord) {
    settings.BlankPageRemoval = 2;
    settings.BlankPageThreshold = 40;
    settings.BlankPageSize = 5000;
    Begin();
    // The library's return value stays 0, so the blank page can only be learned from the status
    // word.
    g_status = StepStatus::BLANK_PAGE;
    EXPECT_EQ(processor.DoBlankPageRemoval(image.data(), Page(ImageType::GREY)), StepStatus::BLANK_PAGE);
    EXPECT_EQ(g_calls.at(0).block.BlankPageSize, 5000u);
    EXPECT_EQ(g_calls[0].block.BlankPageThreshold, 128);
    // The step only asks a question about the page, so the library is given no place for an output
    // image.
    EXPECT_FALSE(g_calls[0].hadOutput);
    settings.BlankPageRemoval = 1;
    Begin();
    g_status = 0;
    EXPECT_EQ(processor.DoBlankPageRemoval(image.data(), Page(ImageType::GREY)), 0);
    EXPECT_EQ(g_calls.at(1).block.BlankPageThreshold, 40);
    EXPECT_EQ(g_calls[1].block.BlankPageSize, 0u);
}

TEST_F(LibraryStepTest, ColourDetectionReportsAPageWithoutColour) {
    Begin();
    bool notColour = false;
    g_status = StepStatus::NO_COLOUR;
    // A page without colour is an answer and not an error: the step returns 0 and reports it
    // through notColour. The true argument adds the IGNORE_PAPER_COLOUR bit to the format word.
    EXPECT_EQ(processor.DoAutoColorDetection(image.data(), Page(ImageType::COLOUR), 60, true, notColour), 0);
    EXPECT_TRUE(notColour);
    EXPECT_EQ(g_calls.at(0).block.FormatWord, FormatWord::COLOUR_DETECTION | FormatWord::IGNORE_PAPER_COLOUR);
    EXPECT_EQ(g_calls[0].block.ColorDetectionSensitivity, 60);
    g_status = 0;
    EXPECT_EQ(processor.DoAutoColorDetection(image.data(), Page(ImageType::COLOUR), 60, false, notColour), 0);
    // The flag was true after the first call, so this shows that it is written on every answer and
    // not only set.
    EXPECT_FALSE(notColour);
    EXPECT_EQ(g_calls.at(1).block.FormatWord, FormatWord::COLOUR_DETECTION);
}

TEST_F(LibraryStepTest, TurnedPageIsCopiedInAndTheLibrarysBufferGoesBack) {
    settings.AutoOrientationMode = 2;
    Begin();
    // A 4 x 100 grey page turned to 100 x 4 ... and a larger one that needs a bigger buffer.
    g_outputWidth = 8, g_outputLength = 150;
    g_outputImage.assign(8 * 150, 0x5A);
    std::vector<uint8_t> page(100 * 4, 0);
    ImageDescription description = Page(ImageType::GREY, 100, 4);
    ASSERT_EQ(processor.DoAutoOrientation(page, description), 0);
    EXPECT_EQ(g_calls.at(0).block.OrientationMode, 6);
    EXPECT_TRUE(g_calls[0].hadOutput);
    EXPECT_EQ(description.Width, 8u);
    EXPECT_EQ(description.Length, 150u);
    EXPECT_EQ(description.BytesPerLine, 8u);
    // Stops the test if the vector did not grow; the next check would otherwise read past its end.
    ASSERT_GE(page.size(), 8u * 150);
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 1200), g_outputImage);
    EXPECT_EQ(g_freed, 1);
    // A failure leaves the page as it was, and still gives the buffer back.
    g_result = -7, g_status = -1036;
    ImageDescription unchanged = Page(ImageType::GREY, 100, 4);
    EXPECT_EQ(processor.DoAutoOrientation(page, unchanged), -1036);
    EXPECT_EQ(unchanged.Width, 100u);
    EXPECT_EQ(g_freed, 2);
}

}  // namespace

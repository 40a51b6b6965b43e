// The imprinters: the digital imprint's text and its pixels in the page, and the external
// imprinter's record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/imprinter.h"
#include "page_steps_fixture.h"

namespace pagesteps {
namespace {

// Pins down imprints at three levels: the composed text, the dark pixels it leaves on a page, and
// the byte record and glyph bitmaps for the external imprinter. Page tests fill the fixture's
// settings, then go through Start, ImageProcessing and Finished in that order; the watermark test
// calls its step directly on its own buffer. Position and size are judged by the bounding box and
// count of dark pixels, so letter shapes are not fixed. Where a test makes several calls, settings
// left from one step still apply to the next.
void SetText(char (&field)[256], const char* text) { strncpy(field, text, sizeof field - 1); }
// The copy leaves the last byte of the field alone, so a text that fills the field is terminated
// only if that byte was already zero, as after settings{}. A shorter text is padded with zeros, so
// nothing of an earlier value stays behind it.
void SetCounter(char (&field)[16], const char* text) { strncpy(field, text, sizeof field - 1); }

TEST(DigitalImprint, TextCarriesDateTimeTextAndCounter) {
    // The third member is the day of the week (2, a Tuesday), so the day of the month is the 7.
    const SYSTEMTIME may7{2024, 5, 2, 7, 9, 30, 0, 0};
    // The counter printed is the start value plus page - 1, with at least as many digits as the
    // start value: "0007" on page 3 gives 0009, "7" on page 12 gives 18, "099" on page 2 gives
    // 100. Date and time are joined by a blank, and a hyphen parts them from what follows. Without
    // a date or time the separators have no effect, and without a counter the page number has
    // none.
    const struct {
        int32_t dateTime, dateSeparator, timeSeparator;
        const char *text, *counter;
        int32_t page;
        const char* imprint;
    } cases[] = {
        {0, 0, 0, "", "0007", 3, "0009"},           {0, 0, 0, "", "7", 12, "18"},
        {0, 0, 0, "Batch ", "099", 2, "Batch 100"}, {3, '/', ':', "ABC", "", 1, "2024/05/07 09:30:00-ABC"},
        {1, 0, 0, "", "01", 1, "20240507-01"},      {2, 0, ':', "", "", 1, "09:30:00"},
        {0, '/', ':', "Hello", "", 5, "Hello"},
    };
    for (const auto& test : cases) {
        ScanJobSettings settings{};
        settings.ImprinterDateTime = test.dateTime;
        settings.ImprinterDateSeparator = test.dateSeparator;
        settings.ImprinterTimeSeparator = test.timeSeparator;
        SetText(settings.ImprinterText, test.text);
        SetCounter(settings.ImprinterCounter, test.counter);
        EXPECT_EQ(DigitalImprintText(settings, test.page, may7), test.imprint);
    }
}

// The ink of a grey page: its bounding box, or an empty one.
struct Ink {
    // The box starts inside out so that the first dark pixel sets all four edges. On a page
    // without ink it stays so: left >= 118 would hold and right - left would wrap to 1. Check
    // pixels before relying on the edges.
    uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0, pixels = 0;
};
// Expects rows without padding, samples bytes to a pixel. Only the first sample of a pixel is
// judged, which is enough for grey ink on a colour page.
Ink InkOf(const std::vector<uint8_t>& page, uint32_t width, uint32_t samples = 1) {
    Ink ink;
    for (size_t i = 0; i < page.size() / samples; ++i) {
        if (page[i * samples] >= 128) continue;
        // With a width of 900, pixel 1805 lies at x = 5, y = 2.
        const uint32_t x = static_cast<uint32_t>(i % width), y = static_cast<uint32_t>(i / width);
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ++ink.pixels;
    }
    return ink;
}

TEST_F(PageStepsTest, DigitalImprintIsWrittenWhereThePositionSays) {
    settings.DigitalImprinter = 1;
    settings.ImprinterPosition = 3;  // custom
    settings.ImprinterXOffset = 10;  // millimetres: 118 pixels at 300 dpi
    settings.ImprinterYOffset = 5;   // 59 lines
    SetText(settings.ImprinterText, "HELLO");
    const uint32_t width = 900, length = 400;
    Start({0, 0, width, length, ImageType::GREY, 300}, Grey(width, length, 255));
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
    ImageFrame frame{};
    const Ink ink = InkOf(Finished(frame), width);
    // Stops the test on an empty page, where the lower limits below would pass on the untouched
    // UINT32_MAX edges.
    ASSERT_GT(ink.pixels, 500u);
    // The text starts just right of and below its corner, a third of an inch high.
    EXPECT_GE(ink.left, 118u);
    // The slack of 30 pixels leaves room for the blank margin of the first letter, since the
    // offset places the text and not its ink.
    EXPECT_LT(ink.left, 118u + 30);
    EXPECT_GE(ink.top, 59u);
    EXPECT_LT(ink.top, 59u + 50);
    EXPECT_GT(ink.bottom - ink.top, 40u);
    EXPECT_LT(ink.bottom, 59u + 150);
    EXPECT_GT(ink.right - ink.left, 200u);  // five letters
}

// On a bitonal page the imprint's ink is clear bits on paper of set bits.
TEST_F(PageStepsTest, DigitalImprintOnABitonalPageIsBlack) {
    settings.DigitalImprinter = 1;
    settings.ImprinterPosition = 3;  // custom
    settings.ImprinterXOffset = 10;  // millimetres: 118 pixels at 300 dpi
    settings.ImprinterYOffset = 5;   // 59 lines
    settings.FrontBinary = 2;        // a plain threshold
    settings.FrontBinaryThreshold = 128;
    SetText(settings.ImprinterText, "HELLO");
    // A multiple of 8, so a row is exactly 113 bytes and the size check and bit addressing below
    // need no padding.
    const uint32_t width = 904, length = 400;
    Start({0, 0, width, length, ImageType::GREY, 300}, Grey(width, length, 255));
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::BLACK_AND_WHITE), 0);
    ImageFrame frame{};
    const std::vector<uint8_t> page = Finished(frame);
    ASSERT_EQ(frame.ImageType, ImageType::BLACK_AND_WHITE);
    ASSERT_EQ(page.size(), static_cast<size_t>(width / 8) * length);
    Ink ink;
    for (uint32_t y = 0; y < length; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is byte 1 of the row, mask 0x20. A set
            // bit is paper and is skipped.
            if (page[y * (width / 8) + x / 8] & (0x80 >> (x % 8))) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ++ink.pixels;
        }
    }
    ASSERT_GT(ink.pixels, 500u);
    // Catches swapped polarity: if the paper came out as clear bits, nearly all 361600 pixels
    // would count as ink, far above the limit of 36160.
    EXPECT_LT(ink.pixels, width * length / 10);
    EXPECT_GE(ink.left, 118u);
    EXPECT_GE(ink.top, 59u);
    EXPECT_GT(ink.right - ink.left, 200u);  // five letters
}

TEST_F(PageStepsTest, OnlyTheFirstPageIsImprintedUnlessAllAre) {
    settings.DigitalImprinter = 1;
    settings.ImprinterPosition = 0;  // top
    SetText(settings.ImprinterText, "X");
    const struct {
        int32_t printAll, page;
        // Page 2 appears with both values of printAll, so the flag alone decides between those two
        // cases.
        bool imprinted;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}};
    for (const auto& test : cases) {
        settings.ImprinterPrintAll = test.printAll;
        Start({0, 0, 300, 300, ImageType::GREY, 300}, Grey(300, 300, 255), test.page);
        ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
        ImageFrame frame{};
        EXPECT_EQ(InkOf(Finished(frame), 300).pixels > 0, test.imprinted)
            << "print all " << test.printAll << " page " << test.page;
    }
    // Without the digital imprinter nothing is written.
    settings.DigitalImprinter = 0;
    // ImprinterPrintAll is still 1 and the text still "X", so only the switched-off
    // DigitalImprinter can account for the blank page.
    Start({0, 0, 300, 300, ImageType::GREY, 300}, Grey(300, 300, 255), 1);
    ASSERT_EQ(processor.ImageProcessing(true, ImageType::GREY), 0);
    ImageFrame frame{};
    EXPECT_EQ(InkOf(Finished(frame), 300).pixels, 0u);
}

TEST_F(PageStepsTest, SimulatedPageCarriesTheTestTextInTheMiddle) {
    const uint32_t width = 1200, length = 600;
    std::vector<uint8_t> page(width * length * 3, 255);
    ImageDescription description = BuildImageDescription({0, 0, width, length, ImageType::COLOUR, 300});
    ASSERT_EQ(processor.WatermarkImage(page.data(), description, "Test Sample"), 0);
    const Ink ink = InkOf(page, width, 3);
    ASSERT_GT(ink.pixels, 1000u);
    // Dark grey, centred both ways.
    const size_t first = (static_cast<size_t>(ink.top) * width + ink.left) * 3;
    // The corner of the bounding box need not be dark itself, as left and top may come from
    // different letters. The search therefore runs on from there to the first dark byte, which
    // lies in the top row of ink.
    const auto dark = std::find_if(page.begin() + first, page.end(), [](uint8_t v) { return v < 128; });
    ASSERT_NE(dark, page.end());
    EXPECT_EQ(*dark, 0x20);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, width / 2.0, 40);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, length / 2.0, 60);
}

// Worked out by hand: 30 mm is 1417 dots at 1200 dpi; a counter of four digits 7 dots wide takes
// 4 x 7 x 12 = 336 of them before the text at 90 degrees; the text bitmap is twice its 20 dots.
TEST(ExternalImprinter, RecordOfCounterAndText) {
    // Orientation stays 0, which means 90 degrees, and ImprinterPrintAll stays 0, which limits
    // printing to the first page.
    ScanJobSettings settings{};
    settings.ExternalImprinter = 1;
    settings.ExternalImprinterPosition = 30;
    SetText(settings.ImprinterText, "ABC");
    SetCounter(settings.ImprinterCounter, "0001");
    ImprinterGlyphSizes glyphs;
    glyphs.digitWidth = 7;
    glyphs.textLength = 20;
    const ImprinterParams params = BuildImprinterParams(settings, glyphs, true);
    std::vector<uint8_t> expected(96, 0);
    const uint8_t head[] = {0xC8, 0, 96, 0, 1, 1, 4, 2};
    std::copy(std::begin(head), std::end(head), expected.begin());
    std::fill(expected.begin() + 8, expected.begin() + 18, 12);
    std::fill(expected.begin() + 18, expected.begin() + 28, 7);
    // Four 32-bit words, lowest byte first: 0x0589 is 1417, where the counter starts, 0x06D9 is
    // 1417 + 336 = 1753, where the text starts, and 40 is the doubled text length.
    const uint8_t words[] = {1, 0, 0, 0, 0x89, 0x05, 0, 0, 0xD9, 0x06, 0, 0, 40, 0, 0, 0};
    std::copy(std::begin(words), std::end(words), expected.begin() + 28);
    expected[45] = 2;
    expected[62] = 1;
    expected[63] = 2;  // the first page only
    expected[67] = 128;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&params);
    // Comparing raw bytes also fixes the record's size at 96 and requires zero in the bytes not
    // set above, so a moved, resized or uninitialized member fails here.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof params), expected);
    EXPECT_EQ(ImprinterExtraFlags(settings), 0x07);
}

// Date and time at 0 degrees come first: 14 digits of 6 dots and separators of 14 dots are 98
// dots, 1176 at 1200 dpi after the start at 10 mm (472).
TEST(ExternalImprinter, RecordOfDateAndTimeAndOfCleaning) {
    ScanJobSettings settings{};
    settings.ExternalImprinter = 1;
    settings.ExternalImprinterPosition = 10;
    settings.ImprinterOrientation = 3;  // 0 degrees
    settings.ImprinterDateTime = 3;
    settings.ImprinterDateSeparator = '/';
    settings.ImprinterTimeSeparator = ':';
    settings.ImprinterPrintAll = 1;
    ImprinterGlyphSizes glyphs;
    glyphs.digitWidth = 6;
    // Two date separators, the gap between date and time, and two time separators: 3 + 3 + 4 + 2 +
    // 2 = 14 dots.
    const uint8_t separators[5] = {3, 3, 4, 2, 2};
    std::copy(std::begin(separators), std::end(separators), glyphs.separatorWidths);
    ImprinterParams params = BuildImprinterParams(settings, glyphs, true);
    EXPECT_EQ(params.HasText, 0);
    EXPECT_EQ(params.HasCounter, 0);
    EXPECT_EQ(params.Direction, ImprinterDirection::DEGREES_0);
    EXPECT_EQ(params.DateTimeLayout, ImprinterLayout::DATE_AND_TIME);
    // Two bytes of 12, one for each of the two date separators.
    EXPECT_EQ(params.DateSeparatorHeights, 0x0C0C);
    EXPECT_EQ(params.DateTimeGapHeight, 12);
    EXPECT_EQ(params.TimeSeparatorHeights, 0x0C0C);
    EXPECT_EQ(params.DateTimePosition, 472u);
    // Neither text nor counter is present, so they take no room and both positions fall right
    // behind the date and time, at 1648.
    EXPECT_EQ(params.TextPosition, 472u + 1176);
    EXPECT_EQ(params.CounterPosition, 472u + 1176);
    EXPECT_EQ(params.PrintPages, ImprinterPrintPages::EVERY_PAGE);
    EXPECT_EQ(std::vector<uint8_t>(params.SeparatorWidths, params.SeparatorWidths + 5),
              std::vector<uint8_t>(separators, separators + 5));
    EXPECT_EQ(ImprinterExtraFlags(settings), 0x58);  // date and time, layout 6 - 1

    // The date without separators, and a counter: "-" is the text.
    settings.ImprinterDateTime = 1;
    settings.ImprinterDateSeparator = 0;
    SetCounter(settings.ImprinterCounter, "12");
    // The hyphen that joins the date to the counter has to be printed as text, although
    // ImprinterText is empty.
    EXPECT_EQ(ExternalImprinterText(settings), "-");
    params = BuildImprinterParams(settings, glyphs, false);
    EXPECT_EQ(params.DateTimeLayout, ImprinterLayout::DATE);
    EXPECT_EQ(params.DateSeparatorHeights, 0);
    EXPECT_EQ(params.HasExtraBlock, 0);
    // ImprinterPrintAll is still 1 and gave EVERY_PAGE above; with false as the last argument the
    // record carries 0 instead.
    EXPECT_EQ(params.PrintPages, 0u);

    // Cleaning overrides the job: the counter "12", the date, the 10 mm start and
    // ImprinterPrintAll are all still set, yet none of them shows in the record.
    settings.CleanPrinthead = 1;
    params = BuildImprinterParams(settings, glyphs, true);
    EXPECT_EQ(params.HasCounter, 0);
    EXPECT_EQ(params.HasText, 1);
    EXPECT_EQ(params.DateTimeLayout, 0);
    EXPECT_EQ(params.TextPosition, 0u);
    EXPECT_EQ(params.TextLength, 1650u);
    EXPECT_EQ(params.PrintPages, ImprinterPrintPages::FIRST_PAGE);
    EXPECT_EQ(ImprinterExtraFlags(settings), 0x01);
}

TEST(ExternalImprinter, OrientationGivesAngleAndDirection) {
    // Orientations 4 and 5 repeat the results of 0 and 1. Direction codes do not rise with the
    // angle: 180 degrees is 1 and 90 degrees is 2.
    const struct {
        int32_t orientation, angle;
        uint8_t direction;
    } cases[] = {{0, 90, 2}, {1, 270, 3}, {2, 180, 1}, {3, 0, 0}, {4, 90, 2}, {5, 270, 3}};
    for (const auto& test : cases) {
        EXPECT_EQ(ExternalImprinterAngle(test.orientation), test.angle) << test.orientation;
        EXPECT_EQ(ImprinterDirectionOf(test.angle), test.direction) << test.orientation;
    }
}

TEST(ExternalImprinter, GlyphsAreRenderedAndMeasured) {
    ImageDescription description{};
    description.Width = ImprinterGlyphBitmap::HEIGHT;
    description.Length = ImprinterGlyphBitmap::DIGIT_LINES;
    description.BitsPerPixel = 1;
    description.XResolution = description.YResolution = 100;
    // Two bytes to a line make the 512 bytes of the bitmap 256 lines, the upper limit for used.
    description.BytesPerLine = 2;
    std::vector<uint8_t> bitmap(512, 0);
    uint8_t widths[16] = {};
    uint32_t used = 0;
    ASSERT_EQ(DrawPrintString(PrintStringKind::DIGITS, 270, 0, bitmap.data(), widths, &used, description,
                              "0123456789", false, 0),
              0);
    EXPECT_GT(used, 30u);
    EXPECT_LE(used, 256u);
    // Digits share one width, so the first is a tenth of the lines used by the ten digits.
    EXPECT_EQ(widths[0], used / 10);
    // Ink within the used length, none after it.
    const auto inkInRows = [&](uint32_t from, uint32_t to) {
        // Here a set bit is ink, the reverse of a bitonal page. Rows are counted from from up to,
        // but not including, to.
        return std::any_of(bitmap.begin() + from * 2, bitmap.begin() + to * 2,
                           [](uint8_t b) { return b != 0; });
    };
    EXPECT_TRUE(inkInRows(0, used));
    EXPECT_FALSE(inkInRows(used + 2, 256));
    // An empty text draws nothing.
    std::fill(bitmap.begin(), bitmap.end(), 0);
    // The bitmap was cleared just before, so ink left by the digits cannot be taken for output of
    // this call.
    EXPECT_EQ(DrawPrintString(PrintStringKind::TEXT, 270, 0, bitmap.data(), widths, &used, description, "",
                              false, 0),
              0);
    EXPECT_FALSE(inkInRows(0, 256));
}

}  // namespace
}  // namespace pagesteps

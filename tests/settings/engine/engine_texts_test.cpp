// Texts the engine makes: the debugger line of a host message and the imprinter's sample.

#include <gtest/gtest.h>

#include "core/isis.h"
#include "engine/imprinter_sample.h"
#include "engine/message_trace.h"
#include "engine/pages/imprinter_page.h"

namespace {

int32_t TagParam(uint16_t tag, uint16_t index = 0) {
    return static_cast<int32_t>(tag | (uint32_t{index} << 16));
}

TEST(MessageTraceLine, NamesTheMessageAndTheTagWhereKnown) {
    EXPECT_EQ(FormatMessageTraceLine(PIX_CHOICE_SET_LONG, TagParam(1691, 3), 7),
              "Main::HandleMessage iMessage = PIX_CHOICE_SET_LONG, wTagID = TAG_BARCODE, wIndex =  0x0003, "
              "lParam2 = 0x0007");
    // An unnamed tag of a choice message shows its id alone; of any other message, all of lParam1.
    EXPECT_EQ(FormatMessageTraceLine(PIX_CHOICE_SET_LONG, TagParam(0x1234, 1), 0),
              "Main::HandleMessage iMessage = PIX_CHOICE_SET_LONG, wTagID = 0x1234, wIndex =  0x0001, "
              "lParam2 = 0x0000");
    EXPECT_EQ(FormatMessageTraceLine(PIX_TAG_GET_LONG, TagParam(0x1234, 1), 0x20),
              "Main::HandleMessage iMessage = PIX_TAG_GET_LONG, lParam1 = 0x11234, lParam2 = 0x0020");
    EXPECT_EQ(FormatMessageTraceLine(PIX_TAG_SET_LONG, TagParam(282), 300),
              "Main::HandleMessage iMessage = PIX_TAG_SET_LONG, lParam1 = TAG_XRESOLUTION, lParam2 = 0x012C");
    const char text[] = "Letter - 8.5 x 11 in";
    EXPECT_EQ(FormatMessageTraceLine(PIX_TAG_SET_ASCII, TagParam(1294), ValueOf(text)),
              "Main::HandleMessage iMessage = PIX_TAG_SET_ASCII, lParam1 = TAG_PAGESIZE, lParam2 = Letter - "
              "8.5 x 11 in");
    // An unnamed message shows its number; lParam1 0 has the name of the table's last row.
    EXPECT_EQ(FormatMessageTraceLine(0x0777, 0, 0),
              "Main::HandleMessage iMessage = 0x0777, lParam1 = 0x0000, lParam2 = 0x0000");
}

struct SampleCase {
    std::string base;
    int32_t mode;
    int32_t dateSeparator;
    int32_t timeSeparator;
    std::string expected;
};

TEST(ImprinterSampleText, DateAndTimeComeFirstThenTheText) {
    SYSTEMTIME now{};
    now.wYear = 2024, now.wMonth = 3, now.wDay = 9, now.wHour = 7, now.wMinute = 5, now.wSecond = 4;
    const SampleCase cases[] = {
        {"", 1, '/', ':', "2024/03/09"},
        {"", 2, '/', ':', "07:05:04"},
        {"", 3, '-', ' ', "2024-03-09 07 05 04"},
        {"A7", 3, '/', ':', "2024/03/09 07:05:04-A7"},
        {"A7", 1, 0, 0, "20240309-A7"},
        {"A7", 0, '/', ':', "A7"},
        {"", 9, '/', ':', ""},
    };
    for (const SampleCase& test : cases) {
        EXPECT_EQ(BuildImprinterSampleText(test.base, test.mode, test.dateSeparator, test.timeSeparator, now),
                  test.expected)
            << "mode " << test.mode << ", base \"" << test.base << "\"";
    }
}

// The sample shown on the Imprinter page keeps what fits in its field: a beginning that, with
// seven dots, would no longer fit, and three dots. Here a W is 20 pixels wide, any other
// character 10.
TEST(ImprinterSampleFit, ASampleTooWideKeepsWhatFitsWithRoomForDots) {
    const auto measure = [](const std::string& text) {
        int width = 0;
        for (const char c : text) width += c == 'W' ? 20 : 10;
        return width;
    };
    const struct {
        std::string sample;
        int width;
        std::string shown;
    } cases[] = {
        {"ABCDEFGHIJ", 100, "ABCDEFGHIJ"},  // fits exactly
        {"ABCDEFGHIJK", 100, "ABCD..."},    // 4 + 7 dots is the first to be wider
        {"ABCDEFGHIJK", 60, "..."},
        {"WWWWWW", 100, "WW..."},
        {"", 0, ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(FitImprinterSample(test.sample, test.width, measure), test.shown)
            << test.sample << " in " << test.width;
    }
}

}  // namespace

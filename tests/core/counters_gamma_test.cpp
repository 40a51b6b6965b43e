// The page counters as one text, and the gamma and dither messages, through the dispatcher.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tag_fixture.h"

namespace {

using tagtest::RangeTag;

constexpr uint16_t COUNTER_ENABLE = 5777;
constexpr uint16_t COUNTER_IDS[4] = {1412, 1770, 1771, 1772};
// All different, so an expected text or value shows which counter it came from.
constexpr int32_t COUNTER_START[4] = {100, 200, 300, 400};

constexpr uint16_t GAMMA_TABLE = 4000;
// The dimension tags are found by their distance from the table's id: the gamma count 16 below it
// (3984), the dither height 48 below (4952) and the dither width 16 below (4984).
constexpr uint16_t GAMMA_COUNT = GAMMA_TABLE - 16;
constexpr uint16_t DITHER_PATTERN = 5000;
constexpr uint16_t DITHER_HEIGHT = DITHER_PATTERN - 48;
constexpr uint16_t DITHER_WIDTH = DITHER_PATTERN - 16;
// An id that none of the driver's tags has.
constexpr uint16_t MISSING = 4711;

// A driver with the counter tags, a gamma table and a dither pattern, whose file readers and
// device hooks tell the test what they were given.
class CounterDriver : public tagtest::TagTestDriver {
public:
    // Without the first counter the driver has only the other three.
    explicit CounterDriver(bool firstCounter = true) {
        // The base class gets pointers to this object's own tags, which are already constructed
        // when the body runs. Leaving out the first counter only leaves its pointer unset: the tag
        // itself still exists and gets its defaults, so tests can check that it stays unchanged.
        m_tags.counterEnable = &enable;
        for (int i = firstCounter ? 0 : 1; i < 4; ++i) m_tags.counters[i] = &counters[i];
        for (SDKTagBaseC* tag : AllTags()) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
        FixUpTagIds();
    }

    // Goes through the dispatcher, as a host's message would, rather than calling a handler
    // directly.
    int32_t Send(uint16_t message, int32_t lParam1, int32_t lParam2) {
        return HandleMessage(nullptr, message, lParam1, lParam2);
    }
    // Sets the counts of the scan itself, which are separate from the values of the counter tags.
    void Report(int32_t v1, int32_t v2, int32_t v3, int32_t v4) {
        const int32_t values[] = {v1, v2, v3, v4};
        for (int i = 0; i < 4; ++i) m_reportedCounters[i] = values[i];
    }
    void SetScanBusy(bool busy) { m_scan.busy = busy; }

    // Each hook records its arguments in given and returns a fixed answer, so a test can see which
    // tags were looked up and that the dispatcher passes the answer on unchanged.
    int32_t LoadGammaTable(SDKTagBaseC* table, SDKTagBaseC* count, HWND owner) override {
        given = {table, count, nullptr, owner};
        return FILE_READER_ANSWER;
    }
    int32_t LoadDitherPattern(SDKTagBaseC* pattern, SDKTagBaseC* height, SDKTagBaseC* width,
                              HWND owner) override {
        given = {pattern, height, width, owner};
        return FILE_READER_ANSWER;
    }
    int32_t SendGammaToDevice(SDKTagBaseC* gamma) override {
        given = {gamma, nullptr, nullptr, nullptr};
        return DEVICE_ANSWER;
    }
    int32_t SendDitherToDevice(SDKTagBaseC* dither) override {
        given = {dither, nullptr, nullptr, nullptr};
        return DEVICE_ANSWER;
    }

    // Nonzero and different from each other, so neither a plain success nor the other kind of hook
    // can be mistaken for the expected one.
    static constexpr int32_t FILE_READER_ANSWER = 3;
    static constexpr int32_t DEVICE_ANSWER = 5;
    // The table or pattern comes first, then its dimension tags in the order of the hook's
    // parameters; unused places are null.
    struct Given {
        SDKTagBaseC* tags[3];
        HWND owner;
    } given{};

    RangeTag enable{this, "CounterEnable", 0, 2, 1, 1, {}, COUNTER_ENABLE};
    RangeTag counters[4] = {
        {this, "Counter1", 0, 100000, 1, COUNTER_START[0], {}, COUNTER_IDS[0]},
        {this, "Counter2", 0, 100000, 1, COUNTER_START[1], {}, COUNTER_IDS[1]},
        {this, "Counter3", 0, 100000, 1, COUNTER_START[2], {}, COUNTER_IDS[2]},
        {this, "Counter4", 0, 100000, 1, COUNTER_START[3], {}, COUNTER_IDS[3]},
    };
    // There is deliberately no tag with the id DITHER_HEIGHT: the dither test relies on a null for
    // it.
    RangeTag gammaTable{this, "GammaTable", 0, 255, 1, 0, {}, GAMMA_TABLE};
    RangeTag gammaCount{this, "GammaCount", 0, 256, 1, 0, {}, GAMMA_COUNT};
    RangeTag ditherPattern{this, "DitherPattern", 0, 255, 1, 0, {}, DITHER_PATTERN};
    RangeTag ditherWidth{this, "DitherWidth", 0, 16, 1, 0, {}, DITHER_WIDTH};

private:
    std::vector<SDKTagBaseC*> AllTags() {
        std::vector<SDKTagBaseC*> tags{&enable, &gammaTable, &gammaCount, &ditherPattern, &ditherWidth};
        for (RangeTag& counter : counters) tags.push_back(&counter);
        return tags;
    }
};

// The result the dispatcher gives for a refused message: the error code combined with a zero
// second part.
int32_t Failed(IsisError code) { return CombineResult(code, 0); }

// The buffer is prefilled with 0x7F and longer than the sizes passed here, so bytes the driver
// left alone can be told from zeros it wrote. All 80 bytes are returned, not just the text.
std::string CounterText(CounterDriver& driver, int16_t size) {
    std::string buffer(80, '\x7F');
    EXPECT_EQ(driver.Send(PIX_DRV_GET_COUNTER_TAGS, size, ValueOf(buffer.data())), 0);
    return buffer;
}

}  // namespace

// With enable at 1 the text comes from the scan's counts: 7, 2, 0, 5 becomes 8,3,0,5, one being
// added to the first two only. With 2 it comes from the tags. A missing first counter is left out
// along with its comma.
TEST(CounterTags, ReadAsOneText) {
    struct Case {
        int32_t enable;
        bool firstCounter;
        const char* text;
    };
    const Case cases[] = {
        // The scan's counts are of the pages done: the first two show the next page.
        {1, true, "8,3,0,5"},
        {1, false, "3,0,5"},
        {2, true, "100,200,300,400"},
        {2, false, "200,300,400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CounterDriver driver(c.firstCounter);
        driver.enable.SetLong(0, c.enable);
        driver.Report(7, 2, 0, 5);
        // c_str() ends the text at the terminator; the filler behind it would spoil the
        // comparison.
        EXPECT_EQ(CounterText(driver, 64).c_str(), std::string(c.text));
    }
}

TEST(CounterTags, TheTextFillsTheHostsBufferToItsSize) {
    CounterDriver driver;
    driver.Report(7, 2, 0, 5);
    // A size of 3 holds "8,3" and no terminator, so a host can't count on one when the text is
    // cut.
    const std::string exact = CounterText(driver, 3);
    EXPECT_EQ(exact.substr(0, 4), std::string("8,3\x7F")) << "no terminator, nothing past the buffer";
    // Seven characters and three zeros make up the ten bytes; the eleventh must still be filler.
    const std::string padded = CounterText(driver, 10);
    EXPECT_EQ(padded.substr(0, 11), std::string("8,3,0,5\0\0\0\x7F", 11));
    std::string buffer(8, '\x7F');
    EXPECT_EQ(driver.Send(PIX_DRV_GET_COUNTER_TAGS, 0, ValueOf(buffer.data())), Failed(PIX_ERR_PARAM));
    EXPECT_EQ(driver.Send(PIX_DRV_GET_COUNTER_TAGS, 64, 0), Failed(PIX_ERR_PARAM));
}

// Numbers go to the present counters in order. "x" counts as 0, a fifth number is ignored, and
// counters the text doesn't reach, or whose place after the last comma is empty, keep their
// values.
TEST(CounterTags, SetFromOneText) {
    struct Case {
        const char* text;
        bool firstCounter;
        int32_t expected[4];
    };
    const Case cases[] = {
        {"10,20", true, {10, 20, 300, 400}},
        {" 5,x,7", true, {5, 0, 7, 400}},
        {"1,2,3,4,5", true, {1, 2, 3, 4}},
        {"9,", true, {9, 200, 300, 400}},
        {"", true, {100, 200, 300, 400}},
        // Without the first counter the first number is the second counter's.
        {"4,5", false, {100, 4, 5, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CounterDriver driver(c.firstCounter);
        driver.enable.SetLong(0, 2);
        EXPECT_EQ(driver.Send(PIX_DRV_SET_COUNTER_TAGS, 0, ValueOf(c.text)), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(driver.counters[i].GetLong(0), c.expected[i]) << "counter " << i + 1;
    }
}

TEST(CounterTags, SwitchedOffOrWithoutTheEnableTagNothingHappens) {
    CounterDriver driver;
    // Switched off is no error: both messages return 0 and neither the tags nor the buffer change.
    driver.enable.SetLong(0, 0);
    EXPECT_EQ(driver.Send(PIX_DRV_SET_COUNTER_TAGS, 0, ValueOf("1,2,3,4")), 0);
    EXPECT_EQ(driver.counters[0].GetLong(0), COUNTER_START[0]);
    std::string buffer(8, '\x7F');
    EXPECT_EQ(driver.Send(PIX_DRV_GET_COUNTER_TAGS, 8, ValueOf(buffer.data())), 0);
    EXPECT_EQ(buffer, std::string(8, '\x7F')) << "the text is not touched";
}

// Nothing clears the busy flag, so the call waits out its whole time and this test takes about
// five seconds.
TEST(CounterTags, AScanThatStaysBusyRefusesTheNewCounts) {
    CounterDriver driver;
    driver.enable.SetLong(0, 2);
    driver.SetScanBusy(true);
    const DWORD start = GetTickCount();
    EXPECT_EQ(driver.Send(PIX_DRV_SET_COUNTER_TAGS, 0, ValueOf("1,2")), Failed(PIX_ERR_PARAM));
    // The bound is below five seconds because GetTickCount advances in coarse steps. The unsigned
    // difference stays right even if the tick count wraps.
    EXPECT_GE(GetTickCount() - start, 4500u) << "the scan had five seconds to finish";
    EXPECT_EQ(driver.counters[0].GetLong(0), COUNTER_START[0]);
}

TEST(GammaAndDither, FilesAreReadIntoTheTableAndItsDimensionTags) {
    CounterDriver driver;
    // Not a real window; the value is only compared with what the reader was given.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(driver.Send(PIX_DRV_READGAMMAFILE, GAMMA_TABLE, ValueOf(owner)),
              CounterDriver::FILE_READER_ANSWER);
    EXPECT_EQ(driver.given.tags[0], &driver.gammaTable);
    EXPECT_EQ(driver.given.tags[1], &driver.gammaCount);
    EXPECT_EQ(driver.given.owner, owner);

    // A missing dimension tag doesn't stop the message: the reader is still called, with null in
    // that place.
    EXPECT_EQ(driver.Send(PIX_DRV_READDITHERFILE, DITHER_PATTERN, 0), CounterDriver::FILE_READER_ANSWER);
    EXPECT_EQ(driver.given.tags[0], &driver.ditherPattern);
    EXPECT_EQ(driver.given.tags[1], nullptr) << "the driver has no height tag";
    EXPECT_EQ(driver.given.tags[2], &driver.ditherWidth);

    EXPECT_EQ(driver.Send(PIX_DRV_SENDGAMMA, GAMMA_TABLE, 0), CounterDriver::DEVICE_ANSWER);
    EXPECT_EQ(driver.given.tags[0], &driver.gammaTable);
    EXPECT_EQ(driver.Send(PIX_DRV_SENDDITHER, DITHER_PATTERN, 0), CounterDriver::DEVICE_ANSWER);
    EXPECT_EQ(driver.given.tags[0], &driver.ditherPattern);
}

TEST(GammaAndDither, AnIdWithoutATagIsRefusedBeforeAnyFileIsAskedFor) {
    CounterDriver driver;
    for (uint16_t message :
         {PIX_DRV_READGAMMAFILE, PIX_DRV_READDITHERFILE, PIX_DRV_SENDGAMMA, PIX_DRV_SENDDITHER}) {
        SCOPED_TRACE(message);
        // Cleared for each message, so a null first tag afterwards proves that no hook ran for
        // this one.
        driver.given = {};
        EXPECT_EQ(driver.Send(message, MISSING, 0), Failed(PIX_ERR_NOTAG));
        EXPECT_EQ(driver.given.tags[0], nullptr);
    }
}

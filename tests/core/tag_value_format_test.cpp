// The text form of one tag's values in a tag file, written and read through callbacks that keep
// the keys in memory, as a host's own store would.

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/persistence/tag_value_format.h"
#include "core/tags/tag_iterator.h"
#include "tag_fixture.h"

namespace tagtest {
namespace {

// The keys a walk wrote, in order, and the keys a walk may read.
struct MemoryStore {
    std::vector<std::pair<std::string, std::string>> written;
    std::map<std::string, std::string> stored;
    std::vector<std::string> asked;
    int32_t failWith = 0;  // answered for every value key when not 0
};

int32_t ISISAPI WriteToMemory(void*, const char* key, const char* value, void* data) {
    auto& store = *static_cast<MemoryStore*>(data);
    store.written.emplace_back(key, value);
    return std::strstr(key, ".Length") == nullptr ? store.failWith : 0;
}

int32_t ISISAPI ReadFromMemory(void*, const char* key, const char* defaultText, char* buffer, int32_t size,
                               void* data) {
    auto& store = *static_cast<MemoryStore*>(data);
    store.asked.emplace_back(key);
    if (store.failWith != 0 && std::strstr(key, ".Length") == nullptr) return store.failWith;
    const auto found = store.stored.find(key);
    const std::string value = found != store.stored.end() ? found->second : defaultText;
    const size_t length = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

using Keys = std::vector<std::pair<std::string, std::string>>;

class TagValueFormatTest : public TagModelTest {
protected:
    TagValueFormatTest() { Start({&window, &side, &perSide, &fraction, &text, &counts}); }

    Keys Write(SDKTagBaseC& tag) {
        MemoryStore store;
        SDKTagIteratorC(tag).WriteIniValues(&WriteToMemory, nullptr, &store);
        return store.written;
    }
    void Read(SDKTagBaseC& tag, std::map<std::string, std::string> stored) {
        store.stored = std::move(stored);
        SDKTagIteratorC(tag).ReadIniValues(&ReadFromMemory, nullptr, &store);
    }
    std::vector<int32_t> Values(SDKTagLongC& tag) {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < tag.GetLength(); ++i) values.push_back(tag.SDKTagLongC::GetLong(i));
        return values;
    }
    void SetValues(SDKTagLongC& tag, std::vector<int32_t> values) {
        tag.SetLength(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            tag.SDKTagLongC::SetLong(static_cast<int32_t>(i), values[i]);
    }

    static constexpr const char* BY_SIDE[] = {"Side"};
    MemoryStore store;
    ListTag side{&driver, "Side", {-1, 1}, 1};
    RangeTag perSide{&driver, "X", -100, 100, 1, 0, BY_SIDE};
    RationalRangeTag fraction{&driver,        "Fraction",    SDKRatC(-10, 1),
                              SDKRatC(10, 1), SDKRatC(0, 1), SDKRatC(0, 1)};
    TextTag text{&driver, "Text", ""};
    RangeTag counts{&driver, "Counts", 0, 1000, 1, 0};
};

TEST_F(TagValueFormatTest, EachCombinationGetsItsKeyAndALengthKeyBeforeItWhenItHoldsOtherThanOneValue) {
    side.SetLong(0, 1);
    SetValues(perSide, {10, 20});
    side.SetLong(0, -1);
    SetValues(perSide, {30, 40});
    // The walk follows the selecting tag's choice: -1, then 1.
    const Keys expected = {
        {"X(-1).Length", "2"}, {"X(-1)", "30 40"}, {"X(1).Length", "2"}, {"X(1)", "10 20"}};
    EXPECT_EQ(Write(perSide), expected);
    EXPECT_EQ(Write(counts), (Keys{{"Counts", "0"}}));
}

TEST_F(TagValueFormatTest, RationalsAreWholeNumbersWhenTheirDenominatorIsOneAndComeBackInLowestTerms) {
    fraction.SetLength(3);
    fraction.SDKTagRatC::SetRational(0, 3, 1);
    fraction.SDKTagRatC::SetRational(1, 6, 4);
    fraction.SDKTagRatC::SetRational(2, -3, 4);
    EXPECT_EQ(Write(fraction), (Keys{{"Fraction.Length", "3"}, {"Fraction", "3 6/4 -3/4"}}));

    Read(fraction, {{"Fraction.Length", "3"}, {"Fraction", "6/4 -3/4 7/0"}});
    EXPECT_EQ(PartsOf(fraction.SDKTagRatC::GetRational(0)), (Parts{3, 2}));
    EXPECT_EQ(PartsOf(fraction.SDKTagRatC::GetRational(1)), (Parts{-3, 4}));
    EXPECT_EQ(PartsOf(fraction.SDKTagRatC::GetRational(2)), (Parts{7, 1}));
}

TEST_F(TagValueFormatTest, StoredValuesFillTheElementAsFarAsTheyGo) {
    const struct {
        std::map<std::string, std::string> stored;
        std::vector<int32_t> expected;
    } cases[] = {
        {{{"Counts", "7 8 9 10"}}, {7, 8, 9}},  // the extra number is ignored
        {{{"Counts", "7"}}, {7, 2, 3}},         // the others keep their values
        {{{"Counts", " 7  x 9"}}, {7, 0, 9}},   // blanks cut; an unreadable piece is 0
        {{{"Counts", ""}}, {1, 2, 3}},          // an empty value changes nothing
        {{}, {1, 2, 3}},                        // nor does a missing key
        {{{"Counts.Length", "5"}, {"Counts", "5 6 7 8 9"}}, {5, 6, 7, 8, 9}},  // a length resizes first
        {{{"Counts.Length", "0"}, {"Counts", "5"}}, {5, 2, 3}},                // no length the driver writes
        {{{"Counts.Length", "-4"}, {"Counts", "5"}}, {5, 2, 3}},
        {{{"Counts.Length", "65536"}, {"Counts", "5"}}, {5, 2, 3}},
        {{{"Counts.Length", "2"}, {"Counts", "5 6 7"}}, {5, 6}},
    };
    for (const auto& c : cases) {
        SetValues(counts, {1, 2, 3});
        Read(counts, c.stored);
        EXPECT_EQ(Values(counts), c.expected) << (c.stored.empty() ? "" : c.stored.rbegin()->second);
    }
}

TEST_F(TagValueFormatTest, ATextIsOneValueKeptWholeWithItsLineBreaksStoredAsBytes) {
    text.SDKTagAsciiC::SetAscii("two  blanks\r\nand a line");
    EXPECT_EQ(Write(text), (Keys{{"Text",
                                  "two  blanks\x01\x02"
                                  "and a line"}}));

    text.SDKTagAsciiC::SetAscii("old");
    Read(text, {{"Text.Length", "3"}, {"Text", "first\x01\x02second"}});
    EXPECT_EQ(text.SDKTagAsciiC::GetAscii(), "first\r\nsecond");
    EXPECT_EQ(text.GetLength(), 14);
    EXPECT_EQ(store.asked, std::vector<std::string>{"Text"});  // a text has no length of its own

    Read(text, {{"Text", ""}});
    EXPECT_EQ(text.SDKTagAsciiC::GetAscii(), "first\r\nsecond");
}

TEST_F(TagValueFormatTest, ALongValueIsReadWhole) {
    const std::string hundred(100, 'v');
    Read(text, {{"Text", hundred}});
    EXPECT_EQ(text.SDKTagAsciiC::GetAscii(), hundred);
}

// The walk selects both sides too: were the values read back through the checked write, the
// value stored for both sides would overwrite the back side's.
TEST_F(TagValueFormatTest, APerSideTagGetsBackEachSidesValue) {
    static constexpr const char* BY_WINDOW_ONLY[] = {"Window"};
    RangeTag sides{&driver, "Sides", 0, 255, 1, 50, BY_WINDOW_ONLY};
    Start({&sides});
    window.SetLong(0, WINDOW_FRONT);
    sides.SetLong(0, 10);
    window.SetLong(0, WINDOW_BACK);
    sides.SetLong(0, 20);
    window.SetLong(0, WINDOW_BOTH);

    MemoryStore saved;
    SDKTagIteratorC(sides).WriteIniValues(&WriteToMemory, nullptr, &saved);
    sides.SetAllDefaults();
    Read(sides, std::map<std::string, std::string>(saved.written.begin(), saved.written.end()));

    window.SetLong(0, WINDOW_FRONT);
    EXPECT_EQ(sides.GetLong(0), 10);
    window.SetLong(0, WINDOW_BACK);
    EXPECT_EQ(sides.GetLong(0), 20);
    window.SetLong(0, WINDOW_BOTH);
}

// Neither rules nor enable tests run while values are read back: the file holds what was there.
TEST_F(TagValueFormatTest, ValuesGoToTheStorageWhateverTheTagsRules) {
    counts.SetLength(1);
    counts.enabled = false;
    counts.failOn = [] { return true; };
    Read(counts, {{"Counts", "5000"}});
    counts.failOn = nullptr;
    EXPECT_EQ(counts.SDKTagLongC::GetLong(0), 5000);
    EXPECT_EQ(Write(counts), (Keys{{"Counts", "5000"}}));
}

TEST_F(TagValueFormatTest, ACallbacksErrorStopsTheWalkAndTheSelectingTagsAreBack) {
    side.SetLong(0, 1);
    MemoryStore failing;
    failing.failWith = PIX_ERR_FILECREATE;
    EXPECT_EQ(RaisedBy([&] { SDKTagIteratorC(perSide).WriteIniValues(&WriteToMemory, nullptr, &failing); }),
              PIX_ERR_FILECREATE);
    EXPECT_EQ(failing.written.size(), 1u);
    store.failWith = PIX_ERR_FILEOPEN;
    EXPECT_EQ(RaisedBy([&] { Read(perSide, {}); }), PIX_ERR_FILEOPEN);
    EXPECT_EQ(side.GetLong(0), 1);
}

// A reader that keeps claiming more text than the buffer holds.
int32_t ISISAPI ReadEndlessly(void*, const char*, const char*, char* buffer, int32_t size, void*) {
    std::memset(buffer, 'x', static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
    return size - 1;
}

TEST_F(TagValueFormatTest, AReaderThatNeverEndsIsRefusedItsBuffer) {
    EXPECT_EQ(RaisedBy([&] { SDKTagIteratorC(text).ReadIniValues(&ReadEndlessly, nullptr, nullptr); }),
              PIX_ERR_NOMEM);
}

}  // namespace
}  // namespace tagtest

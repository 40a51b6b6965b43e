// The gamma and dither files, the curve through the control points and the views' coordinate
// maps, without a window: damaged, truncated and oversized files are refused or give what they
// hold, and nothing reads past a line.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "core/isis.h"
#include "ui/gamma/gamma_files.h"
#include "ui/gamma/gamma_manager.h"
#include "ui/gamma/grid_control.h"

namespace {

// The bytes of a file, as the runtime's reads give them one at a time; a negative `failAt`
// makes the read at that offset fail with PIX_ERR_SOFTWARE.
LoaderLineReader Lines(const std::string& bytes, size_t limit, size_t failAt = SIZE_MAX) {
    // The offset is shared through a pointer, so the lambda can advance it without being mutable,
    // and copies of the lambda go on from the same place.
    auto position = std::make_shared<size_t>(0);
    return LoaderLineReader(
        [bytes, position, failAt](char& byte) -> int32_t {
            // Tested before the end of the bytes, so a failure can also be placed exactly at the
            // end. The default SIZE_MAX is an offset no test file reaches.
            if (*position == failAt) return PIX_ERR_SOFTWARE;
            // At the end 0 is returned and the byte is left alone; the offset stays put, so
            // further reads give 0 again.
            if (*position >= bytes.size()) return 0;
            byte = bytes[(*position)++];
            return 1;
        },
        limit);
}

// Every line gets its ending, the last one too; a case that wants an unfinished last line appends
// it to the result.
std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// What the driver's gamma loader takes from a file without a count tag: the entries, or the
// code it raises.
using Loaded = std::variant<std::vector<uint16_t>, int32_t>;

// Reads in file order from one reader: the count first, then that many entries. A raised code and
// a count out of range both come back as the int32_t alternative, so a case can expect either
// outcome in one column.
Loaded LoadGamma(const std::string& bytes, size_t failAt = SIZE_MAX) {
    try {
        LoaderLineReader lines = Lines(bytes, GammaFile::LOADER_LINE_LIMIT, failAt);
        const uint32_t count = ReadGammaCount(lines);
        // The range is tested before any entry is read, so a count of 65536 fails here even though
        // no entries follow it.
        if (count < 1 || count > GammaFile::MAX_LOADED_COUNT) return PIX_ERR_PARAM;
        std::vector<uint16_t> entries;
        for (uint32_t i = 0; i < count; ++i) entries.push_back(ReadGammaEntry(lines));
        return entries;
    } catch (IsisError code) {
        return code;
    }
}

Loaded LoadDither(const std::string& bytes) {
    try {
        LoaderLineReader lines = Lines(bytes, DitherFile::LOADER_LINE_LIMIT);
        // The inner call has taken the lines up to the size off the reader before the rows are
        // read from it.
        return ReadDitherRows(lines, ReadDitherSize(lines));
    } catch (IsisError code) {
        return code;
    }
}

// Names the vector alternative, so that a braced list in a case table becomes entries and a bare
// number stays a code.
Loaded Values(std::vector<uint16_t> values) { return values; }

}  // namespace

TEST(GammaFiles, TheLoaderTakesWhatAFileHoldsAndRefusesWhatItCannotHold) {
    // The two lengths lie on either side of the longest line the loader takes. They are tried as
    // the title, and the longer one also as an entry, since the limit holds for both.
    const std::string line77(77, '1');
    const std::string line78(78, '1');
    const struct {
        const char* name;
        std::string bytes;
        Loaded expected;
    } cases[] = {
        {"entries modulo 65536", CrLf({"Curve", "3", "7", "65537", "300"}), Values({7, 1, 300})},
        {"text after the digits", CrLf({"Curve", "2 entries", "12abc", "0"}), Values({12, 0})},
        {"the last line without its end", CrLf({"Curve", "2", "5"}) + "6", Values({5, 6})},
        {"digits past 32 bits wrap first", CrLf({"Curve", "1", "4294967297"}), Values({1})},
        {"a blank before the count", CrLf({"Curve", " 3", "1", "2", "3"}), PIX_ERR_PARAM},
        {"a count of 65536 without a count tag", CrLf({"Curve", "65536"}), PIX_ERR_PARAM},
        {"an entry without digits", CrLf({"Curve", "2", "1", "-2"}), PIX_ERR_PARAM},
        {"a file that ends early", CrLf({"Curve", "3", "1", "2"}), PIX_ERR_PARAM},
        {"an empty file", "", PIX_ERR_PARAM},
        {"line feeds without carriage returns", "Curve\n1\n5\n", PIX_ERR_PARAM},
        {"77 characters fit", CrLf({line77, "1", "9"}), Values({9})},
        {"78 characters do not", CrLf({line78, "1", "9"}), PIX_ERR_PARAM},
        {"an overlong entry", CrLf({"Curve", "1", line78}), PIX_ERR_PARAM},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadGamma(c.bytes), c.expected) << c.name;
}

TEST(GammaFiles, AReadErrorOfTheRuntimeIsRaisedAsItCame) {
    EXPECT_EQ(LoadGamma(CrLf({"Curve", "3", "7", "8", "9"}), 12), Loaded(PIX_ERR_SOFTWARE));
}

TEST(GammaFiles, TheEditorsFileHasANameACountAndTwoHundredFiftySixEntries) {
    GammaTable table{};
    // Entry i is i - 3, so the table runs from -3 to 252 and shows that the editor's format keeps
    // the sign.
    std::iota(table.begin(), table.end(), -3);
    const std::string bytes = WriteGammaTableFile("My curve", table);
    // The first 19 characters are 10 for the name line, 5 for the count line and 4 for the entry
    // -3.
    EXPECT_EQ(bytes.substr(0, 19), "My curve\r\n256\r\n-3\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "252\r\n");
    size_t lines = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    // One name line, one count line and 256 entries, each with its ending.
    EXPECT_EQ(lines, 258u);
    EXPECT_EQ(ReadGammaTableFile(bytes), table);

    // The driver's loader reads the same file; negative entries have no digits at their start.
    GammaTable ramp{};
    std::iota(ramp.begin(), ramp.end(), 0);
    const Loaded loaded = LoadGamma(WriteGammaTableFile("Ramp", ramp));
    ASSERT_TRUE(std::holds_alternative<std::vector<uint16_t>>(loaded));
    EXPECT_EQ(std::get<std::vector<uint16_t>>(loaded)[200], 200);
    EXPECT_EQ(LoadGamma(bytes), Loaded(PIX_ERR_PARAM));
}

TEST(GammaFiles, TheEditorsReaderWantsExactlyTheCount256AndEveryEntry) {
    std::string entries;
    // The entries fall from 255 to 0, so an entry read one line too early or too late shows in its
    // value.
    for (int i = 0; i < 256; ++i) entries += std::to_string(255 - i) + "\r\n";
    const std::optional<GammaTable> blank = ReadGammaTableFile("Name\r\n 256\r\n" + entries);
    ASSERT_TRUE(blank.has_value());  // atol skips the blank that the driver's loader does not
    EXPECT_EQ((*blank)[0], 255);
    EXPECT_EQ((*blank)[255], 0);
    EXPECT_FALSE(ReadGammaTableFile("Name\r\n255\r\n" + entries));
    // Cutting three characters removes "0" with its ending, the whole last line, and leaves 255
    // entries under a count of 256.
    EXPECT_FALSE(ReadGammaTableFile("Name\r\n256\r\n" + entries.substr(0, entries.size() - 3)));
    EXPECT_FALSE(ReadGammaTableFile(""));
    // A count line longer than the reader's 30 characters is read in two pieces: its rest is
    // the first entry.
    const std::optional<GammaTable> split =
        ReadGammaTableFile("Name\r\n256" + std::string(40, ' ') + "\r\n" + entries);
    ASSERT_TRUE(split.has_value());
    // The rest of the count line is only blanks, which read as 0. Every real entry moves up by one
    // index, so 255 lands at index 1.
    EXPECT_EQ((*split)[0], 0);
    EXPECT_EQ((*split)[1], 255);
}

TEST(DitherFiles, ThePatternIsReadRowByRowWithinTheBuffer) {
    std::string eightRows;
    // Only the last column differs between rows; it holds the row's number, which tells the rows
    // apart below.
    for (int r = 0; r < 8; ++r) eightRows += "1,2,3,4,5,6,7," + std::to_string(r) + "\r\n";
    const std::string row81(81, '7');
    // In the wrapping case 2147483649 x 2 is 4294967298, which 32 bits would hold as 2. That would
    // fit the buffer and match the row "1,2", so the size has to be refused on the true product.
    const struct {
        const char* name;
        std::string bytes;
        Loaded expected;
    } cases[] = {
        {"two by two", CrLf({"Bayer", "2x2", "0,2", "3,1"}), Values({0, 2, 3, 1})},
        {"any separator", CrLf({"P", "3;1", "1;2 3"}), Values({1, 2, 3})},
        {"a short row gives zeros", CrLf({"P", "4x1", "1,2"}), Values({1, 2, 0, 0})},
        {"a row without separators", CrLf({"P", "2x1", "12"}), Values({12, 0})},
        {"values modulo 65536", CrLf({"P", "1x1", "65538"}), Values({2})},
        {"1024 values fit", CrLf({"P", "1024x1", "9"}), Values([] {
             std::vector<uint16_t> values(1024, 0);
             values[0] = 9;
             return values;
         }())},
        {"1025 values do not", CrLf({"P", "1025x1", "9"}), PIX_ERR_PARAM},
        {"no values", CrLf({"P", "0x8", "1"}), PIX_ERR_PARAM},
        {"a product that wraps in 32 bits", CrLf({"P", "2147483649x2", "1,2"}), PIX_ERR_PARAM},
        {"a missing row", CrLf({"P", "2x2", "1,2"}), PIX_ERR_PARAM},
        {"an overlong row", CrLf({"P", "1x1", row81}), PIX_ERR_PARAM},
        {"no size line", "P", PIX_ERR_PARAM},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadDither(c.bytes), c.expected) << c.name;

    const Loaded eight = LoadDither("Eight\r\n8x8\r\n" + eightRows);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint16_t>>(eight));
    const std::vector<uint16_t>& values = std::get<std::vector<uint16_t>>(eight);
    ASSERT_EQ(values.size(), 64u);
    // Values lie row after row, so the index is 8 x row + column.
    EXPECT_EQ(values[8 * 5 + 7], 5);  // row 5, column 7
    EXPECT_EQ(values[8 * 5 + 2], 3);
}

TEST(GammaCurve, TwoPointsGiveTheStraightLineInWholeNumbers) {
    const GammaPoint ends[] = {{0, 0}, {255, 147}};
    const auto table = InterpolateGammaCurve(ends);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ((*table)[85], 49);  // 85 x 147 / 255 is exactly 49
    EXPECT_EQ((*table)[0], 0);
    // The fraction is dropped, not rounded; the falling line shows it more clearly, where 149.8
    // gives 149.
    EXPECT_EQ((*table)[254], 146);  // 254 x 147 / 255 = 146.42
    EXPECT_EQ((*table)[255], 147);
    const GammaPoint falling[] = {{0, 200}, {255, 100}};
    EXPECT_EQ((*InterpolateGammaCurve(falling))[128], 149);  // 200 - 12800 / 255 = 149.8
    const GammaPoint one[] = {{0, 5}};
    // A single point spans no segment, so there is no table to return.
    EXPECT_FALSE(InterpolateGammaCurve(one));
}

TEST(GammaCurve, ThreePointsGiveACurveThroughEachOfThem) {
    const GammaPoint points[] = {{0, 0}, {128, 192}, {255, 255}};
    const auto table = InterpolateGammaCurve(points);
    ASSERT_TRUE(table.has_value());
    // Segment slopes 1.5 and 0.4961: at 128 the mean angle's slope 0.880; at the ends the
    // eased angles' slopes 1.5 (atan 1.5 is above the limit) and 0.2768. Hermite cubics give
    // 105.9 at 64 and 232.8 at 192.
    EXPECT_EQ((*table)[0], 0);
    // Unlike the straight line, the curve is rounded to the nearest whole number: 105.9 gives 106
    // here and 232.8 gives 233 below.
    EXPECT_EQ((*table)[64], 106);
    EXPECT_EQ((*table)[128], 192);
    EXPECT_EQ((*table)[192], 233);
    EXPECT_EQ((*table)[255], 255);
    // The segment slopes at 20 are -25.5 and 1.085, whose mean angle gives a slope of about -0.37.
    // The cubic leaves the point (20, 0) downwards and would fall below 0, so the entries must be
    // held within 0 to 255.
    const GammaPoint steep[] = {{0, 0}, {10, 255}, {20, 0}, {255, 255}};
    const auto clamped = InterpolateGammaCurve(steep);
    ASSERT_TRUE(clamped.has_value());
    for (const int32_t entry : *clamped) {
        EXPECT_GE(entry, 0);
        EXPECT_LE(entry, 255);
    }
}

TEST(GammaCurve, TheViewsMapValuesToTheWindowAndBack) {
    // The 260 pixels are shared among 256 steps: 128 x 260 / 256 = 130. Values grow upwards while
    // window rows grow downwards, so y is 260 - 192 x 260 / 256 = 65.
    const POINT at = GammaValueToWindow(128, 192, 260, 260);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 65);
    const POINT back = GammaWindowToValue(130, 65, 260, 260);
    EXPECT_EQ(back.x, 128);
    EXPECT_EQ(back.y, 192);
    // A position outside the window gives the nearest end of each range. Above the top edge that
    // is the largest value, 255, and below the bottom edge it is 0.
    const POINT outside = GammaWindowToValue(-20, -20, 260, 260);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 255);
    const POINT beyond = GammaWindowToValue(900, 900, 260, 260);
    EXPECT_EQ(beyond.x, 255);
    EXPECT_EQ(beyond.y, 0);
}

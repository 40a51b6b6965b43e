// The text a template gives a custom control, its properties element, colour names and options,
// without a window.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/controls/control_text.h"

namespace {

std::optional<std::string> Text(const char* text) { return std::string(text); }
constexpr std::nullopt_t NONE = std::nullopt;

}  // namespace

TEST(ControlText, TheFieldsOfAControlText) {
    const struct {
        const char* text;
        ControlText expected;
    } cases[] = {
        {"PageSize", {"PageSize", NONE, NONE, 0, -1, -1}},
        {"Resolution", {"Resolution", NONE, NONE, 0, -1, -1}},
        {"XResolution%100", {"XResolution", NONE, NONE, 0, -1, 100}},
        {"Window,Both", {"Window", Text("Both"), NONE, 0, -1, -1}},
        {"SnapCoords,1,S&nap", {"SnapCoords", Text("1"), Text("S&nap"), 0, -1, -1}},
        {"A|0x1F,B,C,D", {"A", Text("B"), Text("C,D"), 0x1F, -1, -1}},
        {"A|1f", {"A", NONE, NONE, 0x1F, -1, -1}},      // "0x" may be left out
        {"A|0Xff00", {"A", NONE, NONE, 0xFF00, -1, -1}},
        {"A|0x1G2", {"A", NONE, NONE, 0x1, -1, -1}},    // the first other character ends it
        {"%5Name", {"", NONE, NONE, 0, -1, 5}},          // one '%': a trailing number, no name
        {"%-3%Name%7,v", {"Name", Text("v"), NONE, 0, -3, 7}},
        {"%12%Name", {"Name", NONE, NONE, 0, 12, -1}},
        {",Only", {"", Text("Only"), NONE, 0, -1, -1}},
        {"Name,,", {"Name", Text(""), Text(""), 0, -1, -1}},
        {"", {"", NONE, NONE, 0, -1, -1}},
        {"N%99999999999", {"N", NONE, NONE, 0, -1, 2147483647}},  // held within 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseControlText(ControlTextHead(c.text)), c.expected) << c.text;
    }
}

TEST(ControlText, TheHeadEndsAtTheXmlDeclarationAndAtTheLimit) {
    EXPECT_EQ(ControlTextHead("Paper,1<?XML version='1.0'?><properties a='b' />"), "Paper,1");
    EXPECT_EQ(ControlTextHead("Paper<?xm"), "Paper<?xm");
    const std::string longText(300, 'n');
    EXPECT_EQ(ControlTextHead(longText).size(), CONTROL_TEXT_LIMIT);
}

TEST(ControlProperties, AttributesAreReadInOrderAndALaterOneReplacesAnEarlier) {
    const ControlProperties read = ParseControlProperties(
        "Tag<?xml version=\"1.0\"?><other x='1'/><Properties textcolor='gr' backcolor=\"0x0000FF\" "
        "note=\"it's\" empty='' textcolor='blue' />");
    EXPECT_FALSE(read.errorAt.has_value());
    const std::vector<ControlProperty> expected = {
        {"textcolor", Text("blue")}, {"backcolor", Text("0x0000FF")}, {"note", Text("it's")}, {"empty", NONE}};
    EXPECT_EQ(read.properties, expected);
    EXPECT_EQ(read.Find("TEXT"), Text("blue"));  // by the beginning of the name, in any case
    EXPECT_EQ(read.Find("missing"), NONE);
}

TEST(ControlProperties, AFaultEndsTheReadingAndKeepsWhatCameBefore) {
    const struct {
        const char* text;
        std::vector<ControlProperty> kept;
        std::optional<size_t> errorAt;
    } cases[] = {
        {"T<?xml?><properties a='1' b = '2' />", {{"a", Text("1")}}, 29},  // a blank after '='
        {"T<?xml?><properties a='1' ='2' />", {{"a", Text("1")}}, 26},      // '=' without a name
        {"T<?xml?><properties a='1' b\"='2' />", {{"a", Text("1")}}, 27},   // a quote in a name
        {"T<?xml?><properties a='1' /x>", {}, NONE},  // its last '/' closes nothing: not read
        {"T<?xml?><properties a='1' /x '/>", {{"a", Text("1")}}, 27},  // '/' that does not close
        {"T<?xml?><properties a='1/>", {}, 26},                             // ends inside a value
        {"T<?xml?><properties a='1'>/>", {{"a", Text("1")}}, 25},           // '>' outside closing
        {"T", {}, NONE},                                                    // no declaration
        {"T<?xml?><properties a='1'>", {}, NONE},                          // never closed: not read
    };
    for (const auto& c : cases) {
        const ControlProperties read = ParseControlProperties(c.text);
        EXPECT_EQ(read.properties, c.kept) << c.text;
        EXPECT_EQ(read.errorAt, c.errorAt) << c.text;
    }
    const std::string longValue = "T<?xml?><properties a='" + std::string(1024, 'v') + "' />";
    EXPECT_TRUE(ParseControlProperties(longValue).errorAt.has_value()) << "a value over 1023 characters";
}

TEST(ControlColours, NamesSystemNamesHexadecimalAndDecimal) {
    const struct {
        const char* text;
        COLORREF colour;
    } cases[] = {
        {"red", 0x0000FF},       {"RED", 0x0000FF},      {"gr", 0x00FF00},  // the first that begins so
        {"gray", 0x808080},      {"lightgray", 0xC0C0C0}, {"teal", 0x808000},
        {"0x0000FF", 0x0000FF},  {"0X12ab34", 0x12AB34}, {"255", 255},
        {"yel", 0x00FFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorFromText(c.text), c.colour) << c.text;
    EXPECT_EQ(ColorFromText("COLOR_BTNFACE"), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorFromText("color_3dd"), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(ColorFromText("COLOR_WINDOWT"), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(ControlOptions, OptionsAfterTheFieldsAreFoundByTheirExactName) {
    const char* text = "Tag,Label,<min:1><max:9><flag><Max:3>";
    EXPECT_EQ(SkipControlFields(text, 2, ','), 10u);
    EXPECT_EQ(FindControlOption(text, "max", 2, ','), (ControlOption{"max", Text("9")}));
    EXPECT_EQ(FindControlOption(text, "Max", 2, ','), (ControlOption{"Max", Text("3")}));
    EXPECT_EQ(FindControlOption(text, "flag", 2, ','), (ControlOption{"flag", NONE}));
    EXPECT_EQ(FindControlOption(text, "mi", 2, ','), NONE);
    // Fewer separators than asked for: the options begin at the first '<' after the last one.
    EXPECT_EQ(FindControlOption("Tag<a:1>", "a", 5, ','), (ControlOption{"a", Text("1")}));
    EXPECT_EQ(SkipControlFields("", 0, ','), NONE);
    EXPECT_EQ(SkipControlFields("Tag,Label", 1, ','), NONE);
    EXPECT_EQ(FindControlOption("T,<a:1", "a", 1, ','), NONE);  // an option never closed
}

// The imprinter example text: finding the codes of a template and expanding those the model
// knows.

#include <set>
#include <string>

#include "tag_fixture.h"

namespace tagtest {
namespace {

// Checks the code finder on its own, then the whole expansion through a small set of imprinter
// tags. In the expansion tests the template tag holds the text, and each code the driver finds is
// tried on the code tag. If the tag keeps it, the code text tag supplies the replacement, worked
// out from whatever the code tag holds at that moment. The tags must exist before Start runs,
// since Start sets their defaults and then lets the driver fix up the ids.
TEST(GetNextCode, FindsTheFirstMarkOrBracketedCode) {
    const struct {
        const char* text;
        const char* code;   // null: no code found
        const char* after;  // the rest of the text after the code
    } cases[] = {
        {"ab#c%D%", "#", "c%D%"},
        {"x%D%y", "%D%", "y"},
        {"a%D%b#", "%D%", "b#"},
        {"%A%%B%", "%A%", "%B%"},
        {"no code here", nullptr, nullptr},
        {"x%D", nullptr, nullptr},   // no closing "%"
        {"x%D#", nullptr, nullptr},  // a mark after an open "%" is not looked for
        {"x#%D", "#", "%D"},
        {"tail#", "#", ""},
    };
    for (const auto& c : cases) {
        std::string code = "untouched";
        const char* after = SDKDriverBaseC::GetNextCode(c.text, code);
        if (!c.code) {
            EXPECT_EQ(after, nullptr) << c.text;
            // Leaves before the comparisons below, where building a string from a null code would
            // be undefined.
            continue;
        }
        ASSERT_NE(after, nullptr) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_STREQ(after, c.after) << c.text;
    }
    std::string code;
    EXPECT_EQ(SDKDriverBaseC::GetNextCode(nullptr, code), nullptr);
}

// The using declaration makes FixUpTagIds public, so that the fixture's Start can call it.
class ExampleDriver : public TagTestDriver {
public:
    using SDKDriverBaseC::FixUpTagIds;
};

class TextTagWithId : public TestTag<SDKCheckedAsciiTagC> {
public:
    TextTagWithId(SDKDriverBaseC* driver, const char* name, uint16_t id) : TestTag(driver, name, id, {}) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceAnyAsciiC>(this, "", 1);
    }
};

// Keeps a code only when it is one the model knows, as a model's code tag does.
class CodeTag : public TextTagWithId {
public:
    CodeTag(SDKDriverBaseC* driver, std::set<std::string> known)
        : TextTagWithId(driver, "ImprinterCode", 5878), m_known(std::move(known)) {
        // Without this entry a tag that began empty could not be set back to empty, because
        // UserSetAscii would refuse the text.
        m_known.insert("");  // no code
    }
    // An unknown code is dropped without an error and the old value stays, so a caller learns of
    // the refusal only by reading the tag back. The text must not be null, as the lookup builds a
    // string from it.
    void UserSetAscii(const char* text) override {
        if (m_known.count(text)) TextTagWithId::UserSetAscii(text);
    }

private:
    std::set<std::string> m_known;
};

// The text that stands for the code the code tag holds.
class CodeTextTag : public TextTagWithId {
public:
    CodeTextTag(SDKDriverBaseC* driver, SDKTagBaseC& code,
                std::function<std::string(const std::string&)> textOf)
        : TextTagWithId(driver, "ImprinterCodeText", 5879), m_code(code), m_textOf(std::move(textOf)) {}
    // Nothing is stored: every read calls the function anew, which lets a test log the state at
    // each read.
    std::string UserGetAscii() override { return m_textOf(m_code.GetAscii()); }

private:
    // Held by reference, so the code tag must outlive this one; the tests declare it first.
    SDKTagBaseC& m_code;
    std::function<std::string(const std::string&)> m_textOf;
};

class ImprinterExampleTest : public ::testing::Test {
protected:
    void Start(std::initializer_list<SDKTagBaseC*> tags) {
        for (SDKTagBaseC* tag : tags) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
        driver.FixUpTagIds();
    }

    // Declared before the tags that take its address, and so destroyed after them.
    ExampleDriver driver;
    TextTagWithId templateTag{&driver, "ImprinterTemplate", 1411};
    RangeTag counter{&driver, "ImprinterCounterIndex", 0, 9, 1, 0, {}, 5874};
};

TEST_F(ImprinterExampleTest, ReplacesTheCodesTheModelKnowsAndPutsTheCodeAndCounterTagsBack) {
    CodeTag code(&driver, {"%C1%", "%C2%", "#"});
    std::vector<int32_t> countersSeen;
    CodeTextTag codeText(&driver, code, [&](const std::string& held) -> std::string {
        countersSeen.push_back(counter.UserGetLong(0));
        if (held == "%C1%") return "0001";
        if (held == "%C2%") return "77";
        return "No.";
    });
    Start({&templateTag, &code, &codeText, &counter});
    // The code and the counter get values of their own here, so that the checks at the end can
    // tell restoring from resetting.
    code.UserSetAscii("#");
    counter.UserSetLong(0, 5);

    // The mark is read while the counter still holds 5, then %C1% with 0 and %C2% with 1. The
    // unknown %X% stays as text and uses up no number.
    templateTag.UserSetAscii("# %C1% %X% %C2%");
    EXPECT_EQ(driver.GetImprinterExampleString(), "No. 0001 %X% 77");
    EXPECT_EQ(countersSeen, (std::vector<int32_t>{5, 0, 1})) << "counter codes are numbered from 0";
    EXPECT_EQ(code.UserGetAscii(), "#");
    EXPECT_EQ(counter.UserGetLong(0), 5);
}

TEST_F(ImprinterExampleTest, PassesOverAMarkTheModelDoesNotKnow) {
    CodeTag code(&driver, {"%C1%"});
    CodeTextTag codeText(&driver, code, [](const std::string&) { return std::string("0001"); });
    Start({&templateTag, &code, &codeText, &counter});
    templateTag.UserSetAscii("#1 %C1%#");
    EXPECT_EQ(driver.GetImprinterExampleString(), "#1 0001#");
}

TEST_F(ImprinterExampleTest, ACodeWhoseTextHoldsItAgainStillEnds) {
    CodeTag code(&driver, {"%C1%"});
    // Each replacement contains the code again, so the text grows from <%C1%> to <<%C1%>> and on
    // until the length limit stops it.
    CodeTextTag codeText(&driver, code, [](const std::string&) { return std::string("<%C1%>"); });
    Start({&templateTag, &code, &codeText, &counter});
    templateTag.UserSetAscii("%C1%");
    const std::string example = driver.GetImprinterExampleString();
    EXPECT_LE(example.size(), 8191u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(example.rfind("<<<", 0), 0u);
    EXPECT_EQ(code.UserGetAscii(), "");
}

TEST_F(ImprinterExampleTest, IsEmptyWithoutTheTemplateOrCodeTags) {
    Start({&templateTag, &counter});
    templateTag.UserSetAscii("%C1%");
    EXPECT_EQ(driver.GetImprinterExampleString(), "");
}

}  // namespace
}  // namespace tagtest

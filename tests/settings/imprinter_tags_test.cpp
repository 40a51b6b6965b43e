// Imprinter tags: which settings the two imprinter switches bring to life, the limits taken
// from the device, the counter's digits, the imprints addressed by ImpIndex, and the sample
// that follows every change.

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/scoped.h"
#include "engine/model_globals.h"
#include "resources/ppg_imprinter.h"
#include "settings/sdk_driver.h"
#include "settings/tags/imprinter_tags.h"

namespace {

// Only the imprinter tags get values here, and no device is opened. A test changes a switch, a
// text or a device size and then queries other tags of the same driver, so each check sees how one
// setting acts on another.
class ImprinterTagsTest : public ::testing::Test {
protected:
    // All the collected tags are initialised before the first default is set. The tags act on one
    // another, as when the counter's text sets the number of digits, so a default may reach a tag
    // that comes later in the list.
    ImprinterTagsTest() {
        std::vector<SDKTagBaseC*> tags;
        // Both loops include their last tag and rely on the enumerators between the two ends
        // having consecutive values. A tag inserted in either range is picked up without a change
        // here.
        for (auto tag = ModelTag::DigitalImprinter; tag <= ModelTag::ExternalImprinterPosition;
             tag = Next(tag))
            tags.push_back(&Tag(tag));
        for (auto tag = ModelTag::ImpIndex; tag <= ModelTag::ImpString; tag = Next(tag))
            tags.push_back(&Tag(tag));
        for (SDKTagBaseC* tag : tags) tag->Initialize();
        for (SDKTagBaseC* tag : tags) tag->SetAllDefaults();
    }

    // Stepping past the last tag of a range gives a value that the loops only compare and never
    // use to look up a tag.
    static ModelTag Next(ModelTag tag) { return static_cast<ModelTag>(static_cast<int>(tag) + 1); }
    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    // The choice is fetched anew on each call, so the answer follows a device size changed since
    // the last one.
    int32_t Maximum(ModelTag tag) { return Tag(tag).GetChoice()->GetLong(CHOICE_INDEX_LAST); }

    // What the tests change of the module-wide state is put back after each.
    ScopedValue<DeviceAbility> m_ability{ModelGlobals().ability, DeviceAbility{}};
    ScopedValue<bool> m_externalImprinter{ModelGlobals().ExternalImprinterPresent, false};
    ScopedValue<HWND> m_page{ModelGlobals().pages[static_cast<size_t>(ModelPage::Imprinter)], nullptr};
    // Declared after the scoped values, so the driver is built once the module-wide state is reset
    // and destroyed before that state is put back.
    SDK_DRIVERC driver;
};

TEST_F(ImprinterTagsTest, TheImprintSettingsLiveWhileEitherImprinterIsOn) {
    const ModelTag content[] = {ModelTag::ImprinterPrintAll,   ModelTag::ImprinterCounterMenu,
                                ModelTag::ImprinterDateTime,   ModelTag::ImprinterDateTimeMenu,
                                ModelTag::ImprinterFont,       ModelTag::ImprinterFontAttribute,
                                ModelTag::ImprinterOrientation};
    const struct {
        // The second case tells the two switches apart: with only the external imprinter on, the
        // content settings live but the position does not, since it depends on the digital
        // imprinter alone.
        int32_t digital, external;
        bool content, position;
    } cases[] = {{0, 0, false, false}, {0, 1, true, false}, {1, 0, true, true}, {1, 1, true, true}};
    for (const auto& c : cases) {
        Tag(ModelTag::DigitalImprinter).SetLong(0, c.digital);
        Tag(ModelTag::ExternalImprinter).SetLong(0, c.external);
        for (ModelTag tag : content)
            EXPECT_EQ(Tag(tag).IsEnabled(), c.content) << ModelTagName(tag) << c.digital << c.external;
        EXPECT_EQ(Tag(ModelTag::ImprinterPosition).IsEnabled(), c.position) << c.digital << c.external;
        // The texts stay writable; only their controls are greyed.
        EXPECT_EQ(Tag(ModelTag::ImprinterText).IsDisabled(), !c.content);
        EXPECT_EQ(Tag(ModelTag::ImprinterCounter).IsDisabled(), !c.content);
        // IsEnabled and IsDisabled are separate questions. With both switches off the text answers
        // true to both.
        EXPECT_TRUE(Tag(ModelTag::ImprinterText).IsEnabled());
    }
}

TEST_F(ImprinterTagsTest, TheOffsetsCountOnlyForTheCustomPosition) {
    Tag(ModelTag::DigitalImprinter).SetLong(0, 1);
    EXPECT_EQ(Tag(ModelTag::ImprinterPosition).GetLong(0), 1) << "middle by default";
    // Position 3 is the custom one. The positions below it place the imprint themselves, so both
    // offsets stay off for 0, 1 and 2.
    for (int32_t position = 0; position <= 3; ++position) {
        Tag(ModelTag::ImprinterPosition).SetLong(0, position);
        EXPECT_EQ(Tag(ModelTag::ImprinterXOffset).IsEnabled(), position == 3) << position;
        EXPECT_EQ(Tag(ModelTag::ImprinterYOffset).IsEnabled(), position == 3) << position;
    }
}

TEST_F(ImprinterTagsTest, MillimetreLimitsComeFromTheDevicesSizes) {
    Tag(ModelTag::DigitalImprinter).SetLong(0, 1);
    Tag(ModelTag::ImprinterPosition).SetLong(0, 3);
    EXPECT_EQ(Maximum(ModelTag::ImprinterXOffset), 0) << "no device library yet";
    // Nothing writes this tag before the last check of the test, yet its value goes from 0 to 30.
    // The value read is held within the limit that the device gives at that moment.
    EXPECT_EQ(Tag(ModelTag::ExternalImprinterPosition).GetLong(0), 0);

    DeviceAbility& ability = ModelGlobals().ability;
    // The sizes are in 300ths of an inch and the limits are whole millimetres, cut and not
    // rounded: 2550 / 300 * 25.4 = 215.9 gives 215, and 4200 gives 355.6 and so 355.
    ability.ADFMaxWidth = 2550;       // 8.5 in = 215.9 mm
    ability.ADFMaxLength = 4200;      // 14 in = 355.6 mm
    ability.FlatbedMaxWidth = 2480;   // 209.97 mm
    ability.FlatbedMaxLength = 3508;  // 297.01 mm
    // A feeder with a flatbed takes the feeder's sizes. Only a plain flatbed uses its own, where
    // 2480 gives 209 although 209.97 would round to 210.
    const struct {
        uint32_t deviceType;
        int32_t width, length;
    } devices[] = {{DeviceTypeBit::Duplex, 215, 355},
                   {DeviceTypeBit::FeederWithFlatbed, 215, 355},
                   {DeviceTypeBit::Flatbed, 209, 297}};
    for (const auto& d : devices) {
        ability.DeviceType = d.deviceType;
        EXPECT_EQ(Maximum(ModelTag::ImprinterXOffset), d.width) << d.deviceType;
        EXPECT_EQ(Maximum(ModelTag::ImprinterYOffset), d.length) << d.deviceType;
        EXPECT_EQ(Maximum(ModelTag::ExternalImprinterPosition), 355) << "always the feeder's length";
    }
    EXPECT_EQ(Tag(ModelTag::ExternalImprinterPosition).GetLong(0), 30) << "its default fits now";
}

TEST_F(ImprinterTagsTest, TheExternalImprinterShowsOnlyOnADeviceThatHasOne) {
    EXPECT_FALSE(Tag(ModelTag::ExternalImprinter).IsAvailable());
    EXPECT_FALSE(Tag(ModelTag::ExternalImprinterPosition).IsAvailable());
    // The tags are not initialised again after this, so availability has to be worked out from the
    // flag at each query.
    ModelGlobals().ExternalImprinterPresent = true;
    EXPECT_TRUE(Tag(ModelTag::ExternalImprinter).IsAvailable());
    EXPECT_FALSE(Tag(ModelTag::ExternalImprinterPosition).IsAvailable()) << "not while it is off";
    Tag(ModelTag::ExternalImprinter).SetLong(0, 1);
    EXPECT_TRUE(Tag(ModelTag::ExternalImprinterPosition).IsAvailable());
}

// The page shows and greys these controls with the tag's own, so a missing one would stay
// live while its setting is off.
TEST_F(ImprinterTagsTest, ControlsCarryTheLabelsAndBoxesOfTheirSettings) {
    // The comparison includes the order of the controls. The labels and units of both offsets hang
    // on the X offset, which is why the Y offset has none of its own.
    const struct {
        ModelTag tag;
        std::vector<int32_t> controls;
    } cases[] = {
        {ModelTag::ImprinterPrintAll,
         {IDC_IMPRINTER_CUSTOM_LABEL, IDC_IMPRINTER_COUNTER_LABEL, IDC_IMPRINTER_DATE_TIME_LABEL,
          IDC_IMPRINTER_CUSTOM_FONT_LABEL, IDC_IMPRINTER_FONT_ATTRIBUTE_LABEL,
          IDC_IMPRINTER_ORIENTATION_LABEL, IDC_IMPRINTER_POSITION_LABEL, IDC_IMPRINTER_CUSTOM_TEXT_EDIT,
          IDC_IMPRINTER_COUNTER_EDIT}},
        {ModelTag::ImprinterXOffset,
         {IDC_IMPRINTER_X_OFFSET_LABEL, IDC_IMPRINTER_Y_OFFSET_LABEL, IDC_IMPRINTER_X_OFFSET_UNIT,
          IDC_IMPRINTER_Y_OFFSET_UNIT}},
        {ModelTag::ImprinterYOffset, {}},
        {ModelTag::ExternalImprinterPosition,
         {IDC_IMPRINTER_EXTERNAL_IMPRINTER_LABEL, IDC_IMPRINTER_EXTERNAL_IMPRINTER_UNIT}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> linked;
        // A control id of 0 ends the list, so the loop needs no count.
        for (int32_t n = 0; int32_t control = Tag(c.tag).GetLinkedControl(n); ++n) linked.push_back(control);
        EXPECT_EQ(linked, c.controls) << Tag(c.tag).GetName();
    }
}

TEST_F(ImprinterTagsTest, TheCounterTextSetsTheNumberOfDigits) {
    SDKTagBaseC& digits = Tag(ModelTag::ImprinterCounterDigits);
    EXPECT_EQ(Tag(ModelTag::ImprinterCounter).GetAscii(), "0001");
    // The digits tag holds the length of the counter's text less one: "0001" gives 3, "00001"
    // gives 4 and "7" gives 0.
    EXPECT_EQ(digits.GetLong(0), 3) << "four digits";
    Tag(ModelTag::ImprinterCounter).SetAscii("00001");
    EXPECT_EQ(digits.GetLong(0), 4);
    Tag(ModelTag::ImprinterCounter).SetAscii("7");
    EXPECT_EQ(digits.GetLong(0), 0);
}

TEST_F(ImprinterTagsTest, EachImprintKeepsItsOwnValues) {
    SDKTagBaseC& index = Tag(ModelTag::ImpIndex);
    // ImpIndex chooses the imprint that the other Imp tags read and write. Imprint 1 is changed
    // first, then imprint 0 must still show its defaults, and going back must find the changes
    // again.
    index.SetLong(0, 1);
    Tag(ModelTag::ImpString).SetAscii("second");
    Tag(ModelTag::ImpXOffset).SetLong(0, 120);
    index.SetLong(0, 0);
    EXPECT_EQ(Tag(ModelTag::ImpString).GetAscii(), "");
    EXPECT_EQ(Tag(ModelTag::ImpXOffset).GetLong(0), 50);
    EXPECT_EQ(Tag(ModelTag::ImpCounterIncStart).GetLong(0), 1);
    index.SetLong(0, 1);
    EXPECT_EQ(Tag(ModelTag::ImpString).GetAscii(), "second");
    EXPECT_EQ(Tag(ModelTag::ImpXOffset).GetLong(0), 120);
}

// The sample shows a setting as it is after the write, not as it was before.
TEST_F(ImprinterTagsTest, TheSampleFollowsEveryChange) {
    SDKTagBaseC& sample = Tag(ModelTag::ImprinterSample);
    Tag(ModelTag::DigitalImprinter).SetLong(0, 1);
    Tag(ModelTag::ImprinterText).SetAscii("A");
    EXPECT_EQ(sample.GetAscii(), "A0001");
    Tag(ModelTag::ImprinterCounter).SetAscii("7");
    EXPECT_EQ(sample.GetAscii(), "A7");

    // The separators are stored as character codes, and 0 stands for no separator.
    Tag(ModelTag::ImprinterDateSeparator).SetLong(0, '/');
    Tag(ModelTag::ImprinterTimeSeparator).SetLong(0, ':');
    const struct {
        int32_t content;
        const char* pattern;
    } contents[] = {
        {1, R"(\d{4}/\d{2}/\d{2}-A7)"},
        {2, R"(\d{2}:\d{2}:\d{2}-A7)"},
        {3, R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}-A7)"},
        {0, "A7"},
    };
    // The clock can't be fixed, so the date and time are matched by shape. The whole text must
    // match, so a stray dash or blank fails, and the last case shows that the dash goes away with
    // the date.
    for (const auto& c : contents) {
        Tag(ModelTag::ImprinterDateTime).SetLong(0, c.content);
        EXPECT_TRUE(std::regex_match(sample.GetAscii(), std::regex(c.pattern))) << sample.GetAscii();
    }

    // With text and counter empty nothing follows the date, so only its 4 + 2 + 2 digits may
    // remain.
    Tag(ModelTag::ImprinterDateSeparator).SetLong(0, 0);
    Tag(ModelTag::ImprinterText).SetAscii("");
    Tag(ModelTag::ImprinterCounter).SetAscii("");
    Tag(ModelTag::ImprinterDateTime).SetLong(0, 1);
    EXPECT_TRUE(std::regex_match(sample.GetAscii(), std::regex(R"(\d{8})")))
        << "no separator, no dash: " << sample.GetAscii();
}

TEST_F(ImprinterTagsTest, ACustomTextIsKeptAndShownAsItIs) {
    // The percent signs would be swallowed or replaced if the text were ever used as a format
    // string.
    Tag(ModelTag::ImprinterText).SetAscii("50% off %d");
    EXPECT_EQ(Tag(ModelTag::ImprinterText).GetAscii(), "50% off %d");
    EXPECT_EQ(Tag(ModelTag::ImprinterSample).GetAscii(), "50% off %d0001");

    const std::string longText(300, 'x');
    Tag(ModelTag::ImprinterText).SetAscii(longText.c_str());
    EXPECT_EQ(Tag(ModelTag::ImprinterText).GetAscii(), longText) << "only the sample is bounded";
    // The sample takes the first 255 characters of the text and then the whole counter, 259
    // characters in all.
    EXPECT_EQ(Tag(ModelTag::ImprinterSample).GetAscii(), std::string(255, 'x') + "0001");
}

// The page's own edits follow the tags that the page does not read back itself.
TEST_F(ImprinterTagsTest, AnOpenImprinterPageGetsItsEditsFilled) {
    constexpr int TEXT_EDIT = 2048;
    constexpr int COUNTER_EDIT = 2050;
    // The page is never shown. Plain child windows with the right ids are enough, because the
    // edits are looked up by id; for a child window the menu argument carries that id.
    HWND page =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    // The edit starts with other text, so finding it empty later proves that the tag's write
    // reached it.
    HWND text = CreateWindowExA(0, "EDIT", "typed", WS_CHILD, 0, 0, 100, 20, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(TEXT_EDIT)), nullptr, nullptr);
    HWND counter =
        CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 30, 100, 20, page,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(COUNTER_EDIT)), nullptr, nullptr);
    ASSERT_TRUE(text && counter);
    ModelGlobals().pages[static_cast<size_t>(ModelPage::Imprinter)] = page;
    auto editText = [&](int id) {
        char buffer[64] = {};
        GetDlgItemTextA(page, id, buffer, sizeof buffer);
        return std::string(buffer);
    };

    Tag(ModelTag::DigitalImprinter).SetLong(0, 1);
    // Changing the counter menu fills the counter's edit from the counter tag, which still holds
    // its default "0001".
    Tag(ModelTag::ImprinterCounterMenu).SetLong(0, 1);
    EXPECT_EQ(editText(COUNTER_EDIT), "0001");
    Tag(ModelTag::ImprinterText).SetAscii("");
    EXPECT_EQ(editText(TEXT_EDIT), "");

    DestroyWindow(page);
    // The handle outlived its page; the settings still take their writes.
    Tag(ModelTag::ImprinterText).SetAscii("");
    // The global still holds the destroyed window's handle, so this write meets a page that is no
    // longer there.
    Tag(ModelTag::ImprinterFont).SetLong(0, 1);
    EXPECT_EQ(Tag(ModelTag::ImprinterFont).GetLong(0), 1);
}

}  // namespace

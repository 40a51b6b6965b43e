// Barcode and patch code tags: BarType as the one state of the ISIS reading, the switches that
// present it, and which tag answers ISIS id 1691.

#include <gtest/gtest.h>

#include <vector>

#include "core/scoped.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

// Checks that the barcode switches are views of one list, BarType, whose entries are type codes
// and whose zeros are free places. Writing a switch adds or removes its code, and reading it tells
// whether the code is in the list, so the tests write on one side and read on the other. The
// fixture turns barcode reading on before it initialises and defaults the tags, because that
// option decides which types are offered. While all tags are being set, as in a restore, this link
// is cut and each switch holds a value of its own. The last tests cover ids and persistence, and
// which tag answers the id that two of them share.
constexpr uint16_t TAG_ID_BARCODE = 1691;

// The types the image-processing manager reads while it does without its page-image
// library, which it does whenever the model reads barcodes (the model's no-library switch is
// on by default).
const std::vector<int32_t> MANAGER_TYPES = {1, 2, 3, 4, 8, 12, 13, 14, 15, 18, 21, 22};

// Lets a test turn the barcode option on or off at any time, even after the tags are set up, and
// call FixUpTagIds directly.
class BarcodeTestDriver : public SDK_DRIVERC {
public:
    // This model reads no barcodes; the tests give it the option that does.
    void ReadBarcodes(bool on) { m_caps.imageProcessing = on ? 1 : 0; }
    using SDKDriverBaseC::FixUpTagIds;
};

class BarcodeTagsTest : public ::testing::Test {
protected:
    BarcodeTagsTest() {
        // Has to come before Start, because the defaults depend on it: with the option BarType
        // gets 13 places, without it 22.
        driver.ReadBarcodes(true);
        Start();
    }

    // The barcode tags initialised, then defaulted, in the table's order.
    void Start() {
        std::vector<SDKTagBaseC*> tags{&Tag(ModelTag::BarcodeDetection)};
        // Relies on the enumeration's order: both ends are included, and a tag inserted between
        // them is set up here too.
        for (auto tag = ModelTag::BarcodeISIS; tag <= ModelTag::PatchcodeParameters; tag = Next(tag))
            tags.push_back(&Tag(tag));
        for (auto tag = ModelTag::BarDataType; tag <= ModelTag::BarDataText; tag = Next(tag))
            tags.push_back(&Tag(tag));
        // Two passes, so that no tag is defaulted while another is still uninitialised; the
        // switches work through BarType.
        for (SDKTagBaseC* tag : tags) tag->Initialize();
        for (SDKTagBaseC* tag : tags) tag->SetAllDefaults();
    }
    // An enumeration has no built-in ++, so the step goes through int.
    static ModelTag Next(ModelTag tag) { return static_cast<ModelTag>(static_cast<int>(tag) + 1); }

    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    SDKTagBaseC& barType() { return Tag(ModelTag::BarType); }

    // BarType as the host reads it.
    std::vector<int32_t> BarTypeValues() {
        // Free places are included as zeros, so a comparison checks length and order as well as
        // the codes.
        std::vector<int32_t> values;
        for (int32_t i = 0; i < barType().GetLength(); ++i) values.push_back(barType().GetLong(i));
        return values;
    }
    void SetBarType(const std::vector<int32_t>& values) {
        // The length is set first so that every place exists. It is exact: {3, 4} leaves a full
        // list with no free place.
        barType().SetLength(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) barType().SetLong(static_cast<int32_t>(i), values[i]);
    }
    // Fills up with free places: {1, 2} at length 4 becomes {1, 2, 0, 0}.
    static std::vector<int32_t> Padded(std::vector<int32_t> values, size_t length) {
        values.resize(length, 0);
        return values;
    }

    BarcodeTestDriver driver;
};

TEST_F(BarcodeTagsTest, BarTypeOffersTheManagersTypesAndStartsWithAFreePlaceForEach) {
    // Twelve types and one more place make 13 zeros.
    EXPECT_EQ(BarTypeValues(), std::vector<int32_t>(MANAGER_TYPES.size() + 1, 0));
    std::unique_ptr<SDKChoiceBaseC> choice = barType().GetChoice();
    std::vector<int32_t> offered;
    for (int32_t i = 0; i < choice->GetCount(); ++i) offered.push_back(choice->GetLong(i));
    // The free place is itself a choice and comes before the codes.
    std::vector<int32_t> expected{0};
    expected.insert(expected.end(), MANAGER_TYPES.begin(), MANAGER_TYPES.end());
    EXPECT_EQ(offered, expected);

    SetBarType({31, 3});  // a type of the page-image library, which is not in use
    // The refused 31 becomes a free place where it stood, and the 3 is not moved up.
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{0, 3}));
}

TEST_F(BarcodeTagsTest, WithItsPageImageLibraryTheManagerOffersAllItsTypes) {
    BarcodeTestDriver plain;  // a model without filters or barcodes leaves the library in use
    SDKTagBaseC& tag = plain.Tag(ModelTag::BarType);
    // The fixture sets up only its own driver, so this one's tag is initialised and defaulted
    // here.
    tag.Initialize();
    tag.SetAllDefaults();
    EXPECT_EQ(tag.GetDefaultLength(), 22);
    EXPECT_EQ(tag.GetLength(), 22);
}

TEST_F(BarcodeTagsTest, EachSymbologySwitchStandsForItsCode) {
    const struct {
        ModelTag tag;
        int32_t code;
    } switches[] = {
        {ModelTag::BarcodeEan8, 1},  {ModelTag::BarcodeEan13, 2},     {ModelTag::Barcode39, 3},
        {ModelTag::Barcode25, 4},    {ModelTag::PatchcodeEnabled, 8}, {ModelTag::BarcodeCodabar, 12},
        {ModelTag::BarcodeUpcE, 13}, {ModelTag::Barcode93, 14},       {ModelTag::Barcode128, 15},
        {ModelTag::BarcodeUpcA, 18}, {ModelTag::BarcodeAddon2, 21},   {ModelTag::BarcodeAddon5, 22},
    };
    for (const auto& s : switches) {
        // With free places only, a code has to land in the first: for Barcode39 the list goes from
        // {0, 0, 0} to {3, 0, 0} and back.
        SetBarType({0, 0, 0});
        Tag(s.tag).SetLong(0, 1);
        EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{s.code, 0, 0})) << ModelTagName(s.tag);
        EXPECT_EQ(Tag(s.tag).GetLong(0), 1) << ModelTagName(s.tag);
        for (const auto& other : switches) {
            // A switch must answer for its own code and not for a list that merely holds
            // something.
            if (other.tag != s.tag) {
                EXPECT_EQ(Tag(other.tag).GetLong(0), 0) << ModelTagName(other.tag);
            }
        }
        Tag(s.tag).SetLong(0, 0);
        EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{0, 0, 0})) << ModelTagName(s.tag);
    }
}

TEST_F(BarcodeTagsTest, ASwitchAddsItsCodeOnceAndRemovesItWithoutGaps) {
    SetBarType({0, 0, 0});
    Tag(ModelTag::Barcode39).SetLong(0, 1);
    // The second write finds 3 in the list and does not make it {3, 3, 0}.
    Tag(ModelTag::Barcode39).SetLong(0, 1);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{3, 0, 0}));

    SetBarType({3, 4});
    Tag(ModelTag::Barcode128).SetLong(0, 1);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{3, 4, 15})) << "no free place: the list grows";

    // Taking 4 out of {3, 4, 15} moves 15 down and frees the last place; the length stays 3.
    Tag(ModelTag::Barcode25).SetLong(0, 0);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{3, 15, 0})) << "the later codes move down";
    Tag(ModelTag::BarcodeEan8).SetLong(0, 0);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{3, 15, 0})) << "an absent code changes nothing";
}

TEST_F(BarcodeTagsTest, BarcodeEnabledAsksForEverySupportedTypeOrNone) {
    SDKTagBaseC& enabled = Tag(ModelTag::BarcodeEnabled);
    const size_t length = MANAGER_TYPES.size() + 1;
    EXPECT_EQ(enabled.GetLong(0), 0);

    enabled.SetLong(0, 1);
    EXPECT_EQ(BarTypeValues(), Padded(MANAGER_TYPES, length)) << "the patch code too";
    EXPECT_EQ(enabled.GetLong(0), 1);

    // The other eleven codes keep BarcodeEnabled on, so the next write of 1 is no change and does
    // not bring 3 back.
    Tag(ModelTag::Barcode39).SetLong(0, 0);
    enabled.SetLong(0, 1);  // already on: nothing is added
    std::vector<int32_t> without39 = MANAGER_TYPES;
    // Removes by value, not by position.
    std::erase(without39, 3);
    EXPECT_EQ(BarTypeValues(), Padded(without39, length));

    // Off frees every place but keeps all 13 of them.
    enabled.SetLong(0, 0);
    EXPECT_EQ(BarTypeValues(), std::vector<int32_t>(length, 0));
    EXPECT_EQ(enabled.GetLong(0), 0);

    Tag(ModelTag::PatchcodeEnabled).SetLong(0, 1);
    EXPECT_EQ(enabled.GetLong(0), 1) << "the patch code is one of the supported types";
}

TEST_F(BarcodeTagsTest, BarcodeISISOnEmptiesTheBarcodeTypesForTheHostToChoose) {
    SDKTagBaseC& isis = Tag(ModelTag::BarcodeISIS);
    Tag(ModelTag::Barcode39).SetLong(0, 1);
    EXPECT_EQ(isis.GetLong(0), 1) << "reads on while barcodes are read";

    // The tag reads 1 before this write and also before the later one marked as already on, yet
    // this one empties the list and that one leaves it. The value read therefore does not tell
    // what a write of 1 will do.
    isis.SetLong(0, 1);
    EXPECT_EQ(BarTypeValues(), std::vector<int32_t>(MANAGER_TYPES.size() + 1, 0));
    EXPECT_EQ(isis.GetLong(0), 0) << "nothing is read until the host names a type";

    SetBarType({15, 0});
    EXPECT_EQ(isis.GetLong(0), 1);
    isis.SetLong(0, 1);  // already on
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{15, 0}));

    // The patch code takes the free place beside 15, so the off that follows has to clear both
    // codes.
    Tag(ModelTag::PatchcodeEnabled).SetLong(0, 1);
    isis.SetLong(0, 0);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Tag(ModelTag::PatchcodeEnabled).GetLong(0), 0);
}

TEST_F(BarcodeTagsTest, WhileAllTagsAreSetTheSwitchesKeepTheirOwnValuesAndLeaveBarTypeAlone) {
    SetBarType({3, 0});
    {
        const ScopedValue<bool> settingAll = driver.SettingAllTags();
        // 15 is not in {3, 0}, so this 1 cannot come from BarType; it is the switch's own value.
        EXPECT_EQ(Tag(ModelTag::Barcode128).GetLong(0), 1);
        Tag(ModelTag::Barcode128).SetLong(0, 1);
        Tag(ModelTag::Barcode39).SetLong(0, 0);
        Tag(ModelTag::BarcodeEnabled).SetLong(0, 1);
        Tag(ModelTag::BarcodeISIS).SetLong(0, 1);
        EXPECT_EQ(Tag(ModelTag::BarcodeEnabled).GetLong(0), 1);
    }
    // Read after the scope has ended, which shows that none of the writes is carried over late.
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{3, 0}));
}

TEST_F(BarcodeTagsTest, WithoutBarcodeSupportTheReadingIsOffAndTakesNoWrites) {
    driver.ReadBarcodes(false);
    // The new length of two is taken, but the code 3 reads as a free place.
    SetBarType({3, 0});
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{0, 0}));
    Tag(ModelTag::Barcode39).SetLong(0, 1);
    Tag(ModelTag::BarcodeEnabled).SetLong(0, 1);
    EXPECT_EQ(Tag(ModelTag::Barcode39).GetLong(0), 0);
    EXPECT_EQ(Tag(ModelTag::BarcodeEnabled).GetLong(0), 0);
    EXPECT_EQ(Tag(ModelTag::BarcodeISIS).GetLong(0), 0);
    EXPECT_EQ(Tag(ModelTag::BarcodeParameters).GetAscii(), "") << "not the framework's placeholder";

    // Turning the option on again tells a value that was refused from one that was only hidden.
    driver.ReadBarcodes(true);
    EXPECT_EQ(BarTypeValues(), (std::vector<int32_t>{0, 0})) << "nothing was stored meanwhile";
}

TEST_F(BarcodeTagsTest, TheConfigureButtonAlwaysReadsZero) {
    Tag(ModelTag::BarcodeConfigureDlg).SetLong(0, 1);
    EXPECT_EQ(Tag(ModelTag::BarcodeConfigureDlg).GetLong(0), 0);
}

TEST_F(BarcodeTagsTest, TheHostsIdsAndWhatPresetsKeep) {
    // An id of 0 stands in the rows of tags that have none for the host. Two rows share 1691, and
    // the next test settles which of them answers it.
    const struct {
        ModelTag tag;
        uint16_t id;
        bool persistent;
        bool sticky;
    } rows[] = {
        {ModelTag::BarcodeDetection, 1691, true, true},  {ModelTag::BarcodeISIS, 1691, false, true},
        {ModelTag::BarType, 1692, true, false},          {ModelTag::Barcode39, 0, false, true},
        {ModelTag::BarcodeEnabled, 0, true, true},       {ModelTag::BarcodeParameters, 0, true, true},
        {ModelTag::PatchcodeEnabled, 0, false, true},    {ModelTag::PatchcodeParameters, 0, true, true},
        {ModelTag::BarcodeConfigureDlg, 0, false, true}, {ModelTag::BarAutoReadFront, 1728, true, true},
        {ModelTag::BarAutoReadBack, 1729, true, true},   {ModelTag::BarDataType, 1730, false, true},
        {ModelTag::BarDataXPosition, 1731, false, true}, {ModelTag::BarDataYPosition, 1732, false, true},
        {ModelTag::BarDataText, 1735, false, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Tag(r.tag).GetID(), r.id) << ModelTagName(r.tag);
        EXPECT_EQ(Tag(r.tag).IsPersistent(), r.persistent) << ModelTagName(r.tag);
        EXPECT_EQ(Tag(r.tag).IsSticky(), r.sticky) << ModelTagName(r.tag);
    }
}

TEST_F(BarcodeTagsTest, Id1691IsTheModelsDetectionUnlessATestHostTookItsIdAway) {
    driver.FixUpTagIds();
    EXPECT_EQ(driver.GetTag(TAG_ID_BARCODE), &Tag(ModelTag::BarcodeDetection));

    // The globals outlive this test, so the scoped value puts the old id back at its end.
    ScopedValue<int32_t> testHost(ModelGlobals().barcodeDetectionId, 0);
    // The ids are fixed up again, now that the global they depend on has changed.
    driver.FixUpTagIds();
    EXPECT_EQ(driver.GetTag(TAG_ID_BARCODE), &Tag(ModelTag::BarcodeISIS));
}

}  // namespace

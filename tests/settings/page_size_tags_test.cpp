// The page size and orientation tags.

#include <windows.h>

#include "scan_window_fixture.h"

#include "core/settings/setscan.h"
#include "core/text.h"
#include "settings/tags/paper_feed_tags.h"

using namespace scanwindow;

namespace {

constexpr int32_t PORTRAIT = 1;
constexpr int32_t LANDSCAPE = 2;

class PageSizeTagsTest : public ScanWindowTest {
protected:
    std::vector<std::string> Names(ModelTag tag) {
        const auto choice = Tag(tag).GetChoice();
        std::vector<std::string> names;
        for (int32_t i = 0; i < choice->GetCount(); ++i) names.push_back(choice->GetAscii(i));
        return names;
    }
};

TEST_F(PageSizeTagsTest, PageSizesAreThoseTheScannerTakesThenItsMaximumAndAutomatic) {
    const std::vector<std::string> names = Names(ModelTag::PageSize);
    // Of the model's 20 sizes the scanner takes 14 between 2 x 2 and 8.5 x 14 inches.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[names.size() - 2], SCANNERS_MAXIMUM);
    EXPECT_EQ(names.back(), AUTOMATIC);
    EXPECT_NE(std::find(names.begin(), names.end(), LEGAL), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "A3 - 297 x 420 mm"), names.end())
        << "wider than the scanner";
    EXPECT_EQ(Text(ModelTag::PageSize), LETTER) << "the default";
    EXPECT_EQ(Names(ModelTag::DefaultPageSize), names);
}

TEST_F(PageSizeTagsTest, WithoutTheScannersSizesOnlyLetterIsOffered) {
    ModelGlobals().ability.modelName.clear();
    EXPECT_EQ(Names(ModelTag::DefaultPageSize), (std::vector<std::string>{LETTER})) << "no model named yet";
    DestroyPageSizeChoices();
    EXPECT_EQ(Names(ModelTag::PageSize), (std::vector<std::string>{LETTER}));
    SetText(ModelTag::PageSize, LEGAL);
    EXPECT_EQ(Text(ModelTag::PageSize), LETTER);
}

TEST_F(PageSizeTagsTest, AutomaticPageSizeCropsAutomatically) {
    SetRational(ModelTag::XPositionInch, 1, 1);
    SetText(ModelTag::PageSize, AUTOMATIC);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 1);
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{0, 1})) << "the scan area starts over";

    SetRational(ModelTag::XPositionInch, 1, 1);
    SetText(ModelTag::PageSize, LEGAL);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 0);
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{0, 1}));
}

TEST_F(PageSizeTagsTest, DefaultPageSizeStopsTheAutomaticCrop) {
    SetText(ModelTag::PageSize, AUTOMATIC);
    Tag(ModelTag::PageSize).SetAllDefaults();
    EXPECT_EQ(Text(ModelTag::PageSize), LETTER);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 0);
}

// Presets and tag files hold AutoCrop and the page size apiece; given back, AutoCrop keeps the
// value it was saved with, though the page size comes after it.
TEST_F(PageSizeTagsTest, RestoringKeepsAutoCropAsSaved) {
    SetText(ModelTag::PageSize, LEGAL);
    Set(ModelTag::AutoCrop, 1);

    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "page_size_tags_test.ini";
    DeleteFileA(path.c_str());
    driver.TagSaveFile("PageSizeTagsTest", path.c_str());
    for (const SDKTagEntry& row : driver.TagTable()) row.tag->SetAllDefaults();
    ASSERT_EQ(Long(ModelTag::AutoCrop), 0);
    driver.TagRestoreFile("PageSizeTagsTest", path.c_str());
    DeleteFileA(path.c_str());

    EXPECT_EQ(Text(ModelTag::PageSize), LEGAL);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 1);
}

TEST_F(PageSizeTagsTest, MergingBothSidesGreysThePageSize) {
    EXPECT_FALSE(Tag(ModelTag::PageSize).IsDisabled());
    Set(ModelTag::PaperSourceCombo, PaperSource::MergeSides);
    ASSERT_EQ(Long(ModelTag::PaperSourceCombo), PaperSource::MergeSides);
    EXPECT_TRUE(Tag(ModelTag::PageSize).IsDisabled());
    EXPECT_EQ(Tag(ModelTag::PageSize).GetLinkedControl(0), 2003) << "the label goes with the control";
}

TEST_F(PageSizeTagsTest, DefaultPageSizeIsKeptInTheSettingsFile) {
    const int32_t before = ModelGlobals().defaultPageSizeIndex;
    SetText(ModelTag::DefaultPageSize, "No Such Size");
    EXPECT_EQ(ModelGlobals().defaultPageSizeIndex, before);

    SetText(ModelTag::DefaultPageSize, LEGAL);
    const std::vector<std::string> names = Names(ModelTag::PageSize);
    EXPECT_EQ(names[ModelGlobals().defaultPageSizeIndex], LEGAL);
    EXPECT_EQ(ReadSetscanText("KM772ZTP", "DefaultPageSize"), LEGAL);
    EXPECT_EQ(ReadSetscanText(GetDriverBaseName().c_str(), "DefaultPageSize"), LEGAL);
    EXPECT_EQ(Tag(ModelTag::PageSize).GetChoice()->GetAsciiDefault(), LEGAL);

    // A name from the host is written as one value, never as keys of its own.
    SetText(ModelTag::DefaultPageSize, "Legal\r\nConnection=Network - 10.0.0.1");
    EXPECT_EQ(ReadSetscanText(GetDriverBaseName().c_str(), "Connection"), "");
    EXPECT_EQ(ReadSetscanText(GetDriverBaseName().c_str(), "DefaultPageSize"), LEGAL);

    WritePrivateProfileStringA("KM772ZTP", "DefaultPageSize", nullptr, GetSetscanPath());
    WritePrivateProfileStringA(GetDriverBaseName().c_str(), "DefaultPageSize", nullptr, GetSetscanPath());
    WritePrivateProfileStringA(GetDriverBaseName().c_str(), "Connection", nullptr, GetSetscanPath());
}

TEST_F(PageSizeTagsTest, TotalOrientationIsPageAndFeedInOneNumber) {
    Set(ModelTag::TotalOrientation, 6);
    EXPECT_EQ(Long(ModelTag::PageOrientation), LANDSCAPE);
    EXPECT_EQ(Long(ModelTag::FeedOrientation), 2);
    EXPECT_EQ(Long(ModelTag::TotalOrientation), 6);
    EXPECT_EQ(Long(ModelTag::DataOrientation), LANDSCAPE);
    EXPECT_EQ(Long(ModelTag::ScanOrientation), PORTRAIT) << "fed upright, delivered turned";
}

TEST_F(PageSizeTagsTest, FeedOrientationsAreTheTurnsTheScanOrientationsLeave) {
    Set(ModelTag::DataOrientation, LANDSCAPE);
    ASSERT_EQ(Choices(ModelTag::ScanOrientation), (std::vector<int32_t>{1, 3}))
        << "Letter does not fit sideways";
    EXPECT_EQ(Choices(ModelTag::FeedOrientation), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(Words(ModelTag::FeedOrientation),
              (std::vector<std::string>{"Left edge first", "Right edge first"}));
}

// While a rotation is set the page orientation is held upright. Every refresh of the controls
// asks whether it is disabled, and writing it resets the scan area: it is written only once.
TEST_F(PageSizeTagsTest, RotationHoldsThePageUprightWithoutResettingTheScanArea) {
    Set(ModelTag::PageOrientation, LANDSCAPE);
    Set(ModelTag::Rotation, 1);
    EXPECT_TRUE(Tag(ModelTag::PageOrientation).IsDisabled());
    EXPECT_EQ(Long(ModelTag::PageOrientation), PORTRAIT);

    SetRational(ModelTag::XPositionInch, 1, 1);
    EXPECT_TRUE(Tag(ModelTag::PageOrientation).IsDisabled());
    EXPECT_TRUE(Tag(ModelTag::FeedOrientation).IsDisabled());
    EXPECT_EQ(Rational(ModelTag::XPositionInch), (Parts{1, 1}));

    Set(ModelTag::Rotation, 0);
    EXPECT_EQ(Long(ModelTag::PageOrientation), LANDSCAPE) << "the host's orientation comes back";
}

TEST_F(PageSizeTagsTest, OrientationViewsSaveAndRestoreTheirHolders) {
    Set(ModelTag::DataOrientation, LANDSCAPE);
    Tag(ModelTag::PageOrientation).PushValues();
    EXPECT_EQ(Long(ModelTag::PageRotation), LANDSCAPE) << "kept for a rotation set later";
    Set(ModelTag::DataOrientation, PORTRAIT);
    Tag(ModelTag::PageOrientation).PopValues();
    EXPECT_EQ(Long(ModelTag::DataOrientation), LANDSCAPE);
    EXPECT_EQ(RaisedBy([&] { Tag(ModelTag::TotalOrientation).PopValues(); }), PIX_ERR_PARAM)
        << "nothing is left pushed";
}

}  // namespace

// Rotation, orientation and merge tags: the orientation the host chose comes back when the
// rotation is taken away, and the settings that only some choices show.

#include <gtest/gtest.h>

#include "core/scoped.h"
#include "engine/model_globals.h"
#include "image_tags_fixture.h"
#include "settings/sdk_driver.h"

namespace {

constexpr int32_t LANDSCAPE = 2;
constexpr int32_t PORTRAIT = 1;

// The model's own configuration on a duplex feeder.
using RotationTagsTest = ImageTagsTest;

TEST_F(RotationTagsTest, TakingTheRotationAwayBringsBackTheHostsOrientation) {
    Set(ModelTag::PageOrientation, LANDSCAPE);
    ASSERT_EQ(Long(ModelTag::PageOrientation), LANDSCAPE) << "the page fits both ways";

    Set(ModelTag::Rotation, 1);
    EXPECT_EQ(Long(ModelTag::PageRotation), LANDSCAPE);
    Set(ModelTag::PageOrientation, PORTRAIT);
    Set(ModelTag::Rotation, 3);
    EXPECT_EQ(Long(ModelTag::PageRotation), LANDSCAPE) << "a second rotation makes no new copy";

    Set(ModelTag::Rotation, 0);
    EXPECT_EQ(Long(ModelTag::PageOrientation), LANDSCAPE);
    EXPECT_EQ(Long(ModelTag::Rotation), 0);

    // Without a rotation the orientation is the host's: writing "None" again keeps it.
    Set(ModelTag::PageOrientation, PORTRAIT);
    Set(ModelTag::Rotation, 0);
    EXPECT_EQ(Long(ModelTag::PageOrientation), PORTRAIT) << "the copy is older than the host's choice";
}

// Setting a rotation only copies the orientation: no saved value set is left behind that a
// later restore of the host's saved values would take for its own.
TEST_F(RotationTagsTest, SettingARotationLeavesNoValuesPushed) {
    Set(ModelTag::Rotation, 2);
    for (ModelTag tag : {ModelTag::PageOrientation, ModelTag::DataOrientation, ModelTag::ScanOrientation}) {
        EXPECT_THROW(Tag(tag).DropValues(), IsisError) << ModelTagName(tag);
    }
}

TEST_F(RotationTagsTest, TheModeOfAutomaticRotationLivesOnlyWithIt) {
    for (int32_t rotation = 0; rotation <= 4; ++rotation) {
        Set(ModelTag::Rotation, rotation);
        Set(ModelTag::AutoOrientationMode, 2);
        EXPECT_EQ(Tag(ModelTag::AutoOrientationMode).IsEnabled(), rotation == 4) << rotation;
        EXPECT_EQ(Long(ModelTag::AutoOrientationMode), rotation == 4 ? 2 : 0) << rotation;
    }
    EXPECT_EQ(Tag(ModelTag::Rotation).GetValueText(0, 0), "Auto based on contents");
    EXPECT_EQ(Tag(ModelTag::AutoOrientationMode).GetLinkedControl(0), 2018);
}

TEST_F(RotationTagsTest, MergeSettingsShowOnlyWhileSidesAreMerged) {
    ModelGlobals().ability.DeviceType = DeviceTypeBit::Duplex;  // a duplex feeder: sources 1 and 4
    Set(ModelTag::PaperSourceCombo, 1);
    EXPECT_FALSE(Tag(ModelTag::MergeCombo).IsAvailable());
    Set(ModelTag::PaperSourceCombo, 4);
    EXPECT_TRUE(Tag(ModelTag::MergeCombo).IsAvailable());
    EXPECT_EQ(Tag(ModelTag::MergeCombo).GetChoiceText(3, 0), "Merge Vertically(Backside Flip)");
}

TEST_F(RotationTagsTest, SplitImageIsNeverShownYetKept) {
    EXPECT_FALSE(Tag(ModelTag::SplitImage).IsAvailable());
    EXPECT_TRUE(Tag(ModelTag::SplitImage).IsPersistent());
    Set(ModelTag::SplitImage, 2);
    EXPECT_EQ(Long(ModelTag::SplitImage), 2);
    EXPECT_EQ(Tag(ModelTag::SplitImage).GetLinkedControl(0), 2042);
}

}  // namespace

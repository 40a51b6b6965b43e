// Colour dropout: the views of the dropout page edit the set that DropoutList picks, and
// follow its dropout kind and mode.

#include <string>
#include <vector>

#include "image_tags_fixture.h"
#include "resources/ppg_dropout.h"

namespace {

// Drives the dropout page through its tags and checks that what is set on a view arrives in the
// right place. DropoutList picks the binary or the gray set; the combo, spin and threshold tags
// are views that read and write the set picked at that moment, while the BinaryDropout and
// GrayDropout tags name one set directly. A test therefore picks a set before it touches a view,
// and compares both sets to see that the other one kept its values. The kind and mode of the
// picked set decide which views are live.
class DropoutTagsTest : public ImageTagsTest {
protected:
    void Pick(int32_t set) { Set(ModelTag::DropoutList, set); }
    bool Disabled(ModelTag tag) { return Tag(tag).IsDisabled(); }
};

TEST_F(DropoutTagsTest, TheViewsChangeThePickedSetOnly) {
    Pick(DropoutSet::Gray);
    // Written to the set itself and read back through the view, which covers the direction
    // opposite to the spin below.
    Set(ModelTag::GrayDropout, DropoutKind::Custom);
    EXPECT_EQ(Long(ModelTag::DropoutCombo), DropoutKind::Custom);
    EXPECT_EQ(Text(ModelTag::DropoutCombo), "Custom");
    for (ModelTag spin : {ModelTag::DropoutRedSpin, ModelTag::DropoutGreenSpin, ModelTag::DropoutBlueSpin}) {
        EXPECT_FALSE(Disabled(spin)) << ModelTagName(spin);
    }
    Set(ModelTag::DropoutGreenSpin, 200);
    EXPECT_EQ(Long(ModelTag::GrayDropoutGreen), 200);
    // 128 is the value the binary set had before, so the write of 200 went to the gray set alone.
    EXPECT_EQ(Long(ModelTag::BinaryDropoutGreen), 128);

    Pick(DropoutSet::Binary);
    // Picking the other set changes what the spin shows, from 200 to 128, without writing to
    // either set.
    EXPECT_EQ(Long(ModelTag::DropoutGreenSpin), 128);
    Set(ModelTag::DropoutCombo, DropoutKind::Red);
    EXPECT_EQ(Long(ModelTag::BinaryDropout), DropoutKind::Red);
    EXPECT_EQ(Long(ModelTag::GrayDropout), DropoutKind::Custom);
}

TEST_F(DropoutTagsTest, WithoutADropoutKindNothingElseIsLive) {
    Pick(DropoutSet::Binary);
    // The checks below mean something only if the set starts without a kind, so another starting
    // value stops the test here.
    ASSERT_EQ(Long(ModelTag::BinaryDropout), DropoutKind::None);
    EXPECT_TRUE(Disabled(ModelTag::DropoutModeCombo));
    EXPECT_TRUE(Disabled(ModelTag::DropoutRedSpin));
    EXPECT_FALSE(Tag(ModelTag::DropoutThresholdScroll).IsEnabled());
    EXPECT_FALSE(Tag(ModelTag::DropoutThresholdValue).IsEnabled());
}

TEST_F(DropoutTagsTest, TheModeIsForSingleColoursAndTheAutomaticKind) {
    const struct {
        int32_t kind;
        bool modeDisabled, spinsDisabled;
    } cases[] = {
        {DropoutKind::None, true, true},    {DropoutKind::Red, false, true},
        {DropoutKind::Green, false, true},  {DropoutKind::Blue, false, true},
        {DropoutKind::Custom, true, false}, {DropoutKind::Automatic, false, true},
    };
    Pick(DropoutSet::Gray);
    for (const auto& c : cases) {
        // The kinds run on one page without a reset in between, so the views also have to change
        // back: the spins come alive for Custom and go dead again for Automatic.
        Set(ModelTag::DropoutCombo, c.kind);
        EXPECT_EQ(Disabled(ModelTag::DropoutModeCombo), c.modeDisabled) << "kind " << c.kind;
        EXPECT_EQ(Disabled(ModelTag::DropoutBlueSpin), c.spinsDisabled) << "kind " << c.kind;
    }
}

TEST_F(DropoutTagsTest, TheFilterThresholdBelongsToTheQualityMode) {
    Pick(DropoutSet::Binary);
    Set(ModelTag::BinaryDropout, DropoutKind::Green);
    // A single colour makes the mode live, but in the Normal mode the threshold stays off; only
    // the change to Quality turns it on.
    EXPECT_FALSE(Tag(ModelTag::DropoutThresholdScroll).IsEnabled());
    Set(ModelTag::DropoutModeCombo, DropoutMode::Quality);
    EXPECT_EQ(Long(ModelTag::BinaryDropoutMode), DropoutMode::Quality);
    EXPECT_EQ(Long(ModelTag::GrayDropoutMode), DropoutMode::Normal);
    EXPECT_TRUE(Tag(ModelTag::DropoutThresholdScroll).IsEnabled());
    EXPECT_EQ(Text(ModelTag::DropoutThresholdValue), "10");

    Set(ModelTag::DropoutThresholdScroll, 14);
    EXPECT_EQ(Long(ModelTag::BinaryDropoutThreshold), 14);
    EXPECT_EQ(Text(ModelTag::DropoutThresholdValue), "14");
    EXPECT_EQ(Text(ModelTag::DropoutModeCombo), "Quality");
}

TEST_F(DropoutTagsTest, ThePagesLabelsFollowTheirControls) {
    EXPECT_EQ(Tag(ModelTag::DropoutRedSpin).GetLinkedControl(0), IDC_DROPOUT_RED_LABEL);
    EXPECT_EQ(Tag(ModelTag::DropoutRedSpin).GetLinkedControl(1), IDC_DROPOUT_GREEN_LABEL);
    EXPECT_EQ(Tag(ModelTag::DropoutRedSpin).GetLinkedControl(2), IDC_DROPOUT_BLUE_LABEL);
    // A control number of 0 ends the list. The red spin carries the labels of all three colours,
    // which is why the green spin has none.
    EXPECT_EQ(Tag(ModelTag::DropoutRedSpin).GetLinkedControl(3), 0);
    EXPECT_EQ(Tag(ModelTag::DropoutGreenSpin).GetLinkedControl(0), 0);
    EXPECT_EQ(Tag(ModelTag::DropoutModeCombo).GetLinkedControl(0), IDC_DROPOUT_MODE_LABEL);
    EXPECT_EQ(Tag(ModelTag::DropoutThresholdScroll).GetLinkedControl(0), IDC_DROPOUT_FILTER_THRESHOLD_LABEL);
    EXPECT_EQ(Words(ModelTag::DropoutList), (std::vector<std::string>{"Black and White", "Gray"}));
    EXPECT_EQ(Words(ModelTag::DropoutCombo),
              (std::vector<std::string>{"None", "Remove Red", "Remove Green", "Remove Blue", "Custom",
                                        "Automatic"}));
}

}  // namespace

#include "settings/tags/rotation_tags.h"

#include "resources/ppg_rotation.h"
#include "settings/sdk_driver.h"
#include "settings/tags/paper_feed_tags.h"

namespace {

constexpr int32_t kOffOn[] = {0, 1};

constexpr int32_t kRotations[] = {RotationValue::None, RotationValue::Clockwise90, RotationValue::HalfTurn,
                                  RotationValue::CounterClockwise90, RotationValue::ByContents};
constexpr ValueWord kRotationWords[] = {
    {RotationValue::None, "None"},
    {RotationValue::Clockwise90, "90 Degrees CW"},
    {RotationValue::HalfTurn, "180 Degrees"},
    {RotationValue::CounterClockwise90, "90 Degrees CCW"},
    {RotationValue::ByContents, "Auto based on contents"},
};

constexpr int32_t kAutoOrientationModes[] = {0, 1, 2};
constexpr ValueWord kAutoOrientationModeWords[] = {{0, "Quick"}, {1, "Full Text"}, {2, "Complexity"}};

constexpr int32_t kSplits[] = {0, 1, 2};
constexpr ValueWord kSplitWords[] = {{0, "None"}, {1, "Horizontal"}, {2, "Vertical"}};

constexpr int32_t kMerges[] = {0, 1, 2, 3};
constexpr ValueWord kMergeWords[] = {
    {0, "Merge Horizontally"},
    {1, "Merge Vertically"},
    {2, "Merge Horizontally(Backside Flip)"},
    {3, "Merge Vertically(Backside Flip)"},
};

// The orientations as PageOrientation and FeedOrientation count them.
constexpr int32_t kPageOrientations[] = {1, 2};
constexpr int32_t kFeedOrientations[] = {1, 2, 3, 4};
constexpr int32_t ORIENTATION_UPRIGHT = 1;

}  // namespace

void RotationSuperC::UserSetLong(int32_t index, int32_t value) {
    SDK_DRIVERC& owner = Owner();
    SDKTagBaseC& pageOrientation = owner.Tag(ModelTag::PageOrientation);
    SDKTagBaseC& feedOrientation = owner.Tag(ModelTag::FeedOrientation);
    SDKTagBaseC& pageRotation = owner.Tag(ModelTag::PageRotation);
    SDKTagBaseC& feedRotation = owner.Tag(ModelTag::FeedRotation);
    if (value != RotationValue::None) {
        // Only the first rotation keeps the host's orientation: while a rotation is set the
        // orientation tags are held upright. The copy is all that is wanted, so no value set
        // is pushed that nothing would pop.
        if (GetLong(index) == RotationValue::None) {
            pageRotation.SetLongAll(pageOrientation.GetLongValue());
            feedRotation.SetLongAll(feedOrientation.GetLongValue());
        }
    } else if (GetLong(index) != RotationValue::None) {
        // Only taking a rotation away gives the orientation back. Without a rotation the host's
        // orientation is its own, and the copy may be older than it: hosts and pages write
        // every value again, and that must change nothing.
        pageOrientation.SetLongAll(pageRotation.GetLongValue());
        feedOrientation.SetLongAll(feedRotation.GetLongValue());
    }
    LongListTagC::UserSetLong(index, value);
}

bool AutoOrientationModeSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::Rotation).GetLongValue() == RotationValue::ByContents;
}

bool MergeComboSuperC::IsAvailable() {
    return Owner().Tag(ModelTag::PaperSourceCombo).GetLongValue() == PaperSource::MergeSides;
}

RotationTags::RotationTags(SDK_DRIVERC* owner)
    : MergeCombo(owner, {"MergeCombo", 0, Persistence::Yes}, kMerges, 0, kMergeWords),
      Rotation(owner, {"Rotation", 0, Persistence::Yes}, kRotations, RotationValue::None, kRotationWords),
      AutoOrientationMode(owner,
                          {.name = "AutoOrientationMode",
                           .persistence = Persistence::Yes,
                           .linkedControl = IDC_ROTATION_AUTO_ORIENTATION_MODE_LABEL},
                          kAutoOrientationModes, 0, kAutoOrientationModeWords),
      SplitImage(owner,
                 {.name = "SplitImage",
                  .persistence = Persistence::Yes,
                  .linkedControl = IDC_ROTATION_SPLIT_IMAGE_LABEL},
                 kSplits, 0, kSplitWords),
      FlipSide(owner, {"FlipSide", 0, Persistence::Yes}, kOffOn, 0),
      Mirror(owner, {"Mirror", 0, Persistence::Yes}, kOffOn, 0, {}, false),
      PageRotation(owner, {"PageRotation", 0, Persistence::Yes}, kPageOrientations, ORIENTATION_UPRIGHT),
      FeedRotation(owner, {"FeedRotation", 0, Persistence::Yes}, kFeedOrientations, ORIENTATION_UPRIGHT) {}

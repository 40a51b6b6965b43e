#pragma once
// How the scanned images are turned, mirrored, split and merged. The scan engine reads these
// when a batch starts; the Rotation and Main pages edit them. While a rotation is set, the
// orientation the host chose is kept in PageRotation and FeedRotation and comes back when the
// rotation is taken away.

#include "settings/model_tag.h"

// Rotation.
namespace RotationValue {
constexpr int32_t None = 0;
constexpr int32_t Clockwise90 = 1;
constexpr int32_t HalfTurn = 2;
constexpr int32_t CounterClockwise90 = 3;
constexpr int32_t ByContents = 4;
}  // namespace RotationValue

class RotationSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    void UserSetLong(int32_t index, int32_t value) override;
};

class AutoOrientationModeSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

// Kept in presets, never shown.
class SplitImageSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsAvailable() override { return false; }
};

// Shown only while both sides are merged into one image.
class MergeComboSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsAvailable() override;
};

// The tags, in the model's table order; the constructor gives each its values.
struct RotationTags {
    explicit RotationTags(SDK_DRIVERC* owner);

    MergeComboSuperC MergeCombo;
    RotationSuperC Rotation;
    AutoOrientationModeSuperC AutoOrientationMode;
    SplitImageSuperC SplitImage;
    LongListTagC FlipSide;  // 0 book, 1 fanfold: how the back side is turned
    LongListTagC Mirror;
    LongListTagC PageRotation;  // PageOrientation before the rotation was set
    LongListTagC FeedRotation;  // FeedOrientation before the rotation was set
};

#pragma once
// The image format tags: what the host receives (pixel format, compression, layout, size,
// resolution, orientation, unit of the window measures). Their choices follow the model's
// capability lists, the scan geometry and each other. Several answer on the scan thread a
// value other than the one the host set: the value the scanner is asked for (DriverGetLong).
//
// The model keeps a resolution per image mode (BinaryResolution, GrayResolution,
// ColorResolution); XResolution reads and writes the one of the current ImageModeList.

#include <cstdint>
#include <memory>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/values.h"
#include "settings/model_tag.h"
#include "settings/model_tags.h"

// Photometric interpretations (PhotoMetric).
namespace Photometric {
constexpr int32_t WhiteIsZero = 0;
constexpr int32_t BlackIsZero = 1;
constexpr int32_t Rgb = 2;
constexpr int32_t Palette = 3;
}  // namespace Photometric

// Orientations (ScanOrientation, DataOrientation, PageOrientation): an odd value is upright or
// upside down, an even one a quarter turn.
namespace Orientation {
constexpr int32_t Portrait = 1;
constexpr int32_t Landscape = 2;
constexpr int32_t UpsideDown = 3;
constexpr int32_t Turned270 = 4;
}  // namespace Orientation

// The dimensions of the scan window tags: a window of each side, and its settings areas.
inline constexpr const char* kWindowAndSubWindow[] = {"Window", "SubWindow"};

// The display words of the orientations.
inline constexpr ValueWord kOrientationWords[] = {
    {Orientation::Portrait, "Portrait"},
    {Orientation::Landscape, "Landscape"},
    {Orientation::UpsideDown, "180-Degrees"},
    {Orientation::Turned270, "270-Degrees"},
};

// The model's scanner turns pages on its own: the orientation of the delivered image may
// differ from the orientation in which the page is fed.
bool OrientationIsIndependent(SDK_DRIVERC& driver);
// The current image is grey of 2 or 3 bits, which the scanner delivers upright only.
bool IsGrey2Or3Bit(SDK_DRIVERC& driver);

// The largest image the model takes along an axis of the window, in pixels at the resolution
// of `resolution`; 0 when the model sets no such limit. A quarter turn between the
// orientations puts the image's other dimension on the axis.
struct LargestImage {
    int32_t pixels;
    ModelTag resolution;
};
LargestImage LargestImageOnAxis(SDK_DRIVERC& driver, int32_t axis);

// A tag whose controls are never shown disabled, whichever side the user edits.
template <class Shape>
class NeverDisabledTagC : public Shape {
public:
    using Shape::Shape;
    bool IsDisabled() override { return false; }
};

// Resolution ---------------------------------------------------------------------------------

// Reads and writes the resolution of the current image mode; writing also sets YResolution.
class XResolutionSuperC : public ModelRatTagC {
public:
    using ModelRatTagC::ModelRatTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    SDKRatC UserGetRational(int32_t index) override;
    void UserSetRational(int32_t index, int32_t num, int32_t den) override;

private:
    bool m_bWriting = false;  // guards the nested write that YResolution makes back into this tag
};

// Follows XResolution where the model's table says so for the current pixel class.
class YResolutionSuperC : public ModelRatTagC {
public:
    using ModelRatTagC::ModelRatTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    SDKRatC UserGetRational(int32_t index) override;
    void UserSetRational(int32_t index, int32_t num, int32_t den) override;

private:
    bool FollowsX();
};

// The resolution of the preview scan: a single value.
class PreviewResolutionSuperC : public ModelRatTagC {
public:
    using ModelRatTagC::ModelRatTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Orientation --------------------------------------------------------------------------------

// The orientation in which the page is fed; writing it puts the scan area back to the page.
class ScanOrientationSuperC : public WordedLongTagC {
public:
    ScanOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
        : WordedLongTagC(owner, info, kOrientationWords) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The orientation of the delivered image; the same as ScanOrientation unless the scanner
// turns pages on its own.
class DataOrientationSuperC : public WordedLongTagC {
public:
    DataOrientationSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
        : WordedLongTagC(owner, info, kOrientationWords) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// Size in pixels -------------------------------------------------------------------------------

// The window extent (ImageWidth, ImageLength) or offset (XPosition, YPosition) on one axis in
// pixels: a view of the inch tag that holds it at the current resolution. The inch tag keeps
// the value, so saving, restoring and defaulting go to it.
class PixelWindowTagC : public ModelLongTagC {
public:
    PixelWindowTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis, bool extent);
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    int32_t DriverGetLong(int32_t index) override;
    void PushValues() override;
    void PopValues() override;
    void DropValues() override;
    void SetAllDefaults() override;

protected:
    SDKTagBaseC& InchTag();
    int32_t m_lAxis;

private:
    bool m_bExtent;
};

// ImageWidth (horizontal) or ImageLength (vertical).
class ImageExtentSuperC : public PixelWindowTagC {
public:
    ImageExtentSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis)
        : PixelWindowTagC(owner, info, axis, true) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Pixel format ---------------------------------------------------------------------------------

class SamplesPerPixelSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;
};

class BitsPerSampleSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;
};

class PhotoMetricSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;
};

// The bits per pixel the scanner delivers before a palette is made of them.
class ScanBitsPerPixelSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

class DitherSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    bool IsEnabled() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetDisabledValue() override;
};

class ColorReductMethodSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    bool IsEnabled() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The palette of a palette image, in TIFF order (every red entry, then green, then blue). It
// is computed, not stored: the tag holds one value of its own, so a write above index 0 is
// refused.
class ColorMapSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t UserGetLong(int32_t index) override;
    void SetAllDefaults() override {}
};

// Compression and layout -------------------------------------------------------------------------

class CompressionSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;

private:
    // The codes of one row of the model's compression table, without `leftOut`.
    std::unique_ptr<SDKChoiceBaseC> GetCompressionChoice(int32_t row, int32_t leftOut);
};

// Published only when the scanner offers CCITT Group 3 coding.
class Group3OptionsSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    uint16_t GetID() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

class KFactorSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
};

class PlanarConfigurationSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;
};

class FillOrderSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    int32_t DriverGetLong(int32_t index) override;
};

struct FormatTags {
    explicit FormatTags(SDK_DRIVERC* driver) : owner(driver) {}

    static constexpr LongRange MODE_RESOLUTIONS = {100, 600, 1, 200, false};
    static constexpr int32_t UNITS[] = {UNIT_PIXELS, UNIT_INCHES, UNIT_CENTIMETRES, UNIT_POINTS};
    static constexpr LongRange K_FACTORS = {0, 255, 1, 4};

    SDK_DRIVERC* owner;

    // The resolution of each image mode, which XResolution shows for the current one.
    LongRangeTagC ColorResolution{owner, {"ColorResolution", 0, Persistence::Yes}, MODE_RESOLUTIONS};
    LongRangeTagC GrayResolution{owner, {"GrayResolution", 0, Persistence::Yes}, MODE_RESOLUTIONS};
    LongRangeTagC BinaryResolution{owner, {"BinaryResolution", 0, Persistence::Yes}, MODE_RESOLUTIONS};
    XResolutionSuperC XResolution{owner, {"XResolution", TagId::XResolution, Persistence::Yes, false}};
    YResolutionSuperC YResolution{owner, {"YResolution", TagId::YResolution, Persistence::Yes, false}};
    ScanOrientationSuperC ScanOrientation{
        owner, {"ScanOrientation", TagId::ScanOrientation, Persistence::Yes, false}};
    DataOrientationSuperC DataOrientation{
        owner, {"DataOrientation", TagId::DataOrientation, Persistence::Yes, false}};
    NeverDisabledTagC<LongListTagC> Units{owner, {"Units", 296, Persistence::Yes}, UNITS, UNIT_INCHES};
    ImageExtentSuperC ImageWidth{
        owner, {"ImageWidth", TagId::ImageWidth, Persistence::No, false}, GEOMETRY_HORIZONTAL};
    ImageExtentSuperC ImageLength{
        owner, {"ImageLength", TagId::ImageLength, Persistence::No, false}, GEOMETRY_VERTICAL};
    SamplesPerPixelSuperC SamplesPerPixel{owner,
                                          {"SamplesPerPixel", TagId::SamplesPerPixel, Persistence::Yes}};
    BitsPerSampleSuperC BitsPerSample{owner, {"BitsPerSample", TagId::BitsPerSample, Persistence::Yes}};
    PhotoMetricSuperC PhotoMetric{owner, {"PhotoMetric", TagId::PhotoMetric, Persistence::Yes}};
    ScanBitsPerPixelSuperC ScanBitsPerPixel{owner,
                                            {"ScanBitsPerPixel", TagId::ScanBitsPerPixel, Persistence::Yes}};
    CompressionSuperC Compression{owner, {"Compression", TagId::Compression, Persistence::No}};
    Group3OptionsSuperC Group3Options{owner, {"Group3Options", TagId::Group3Options, Persistence::No}};
    KFactorSuperC KFactor{owner, {"KFactor", 1292, Persistence::No}, K_FACTORS};
    PlanarConfigurationSuperC PlanarConfiguration{
        owner, {"PlanarConfiguration", TagId::PlanarConfiguration, Persistence::No}};
    FillOrderSuperC FillOrder{owner, {"FillOrder", TagId::FillOrder, Persistence::No}};
    DitherSuperC Dither{owner, {"Dither", TagId::Dither, Persistence::Yes}};
    ColorReductMethodSuperC ColorReductMethod{
        owner, {"ColorReductMethod", TagId::ColorReductMethod, Persistence::Yes}};
    ColorMapSuperC ColorMap{owner, {"ColorMap", TagId::ColorMap, Persistence::Yes}};
    PreviewResolutionSuperC PreviewResolution{owner, {"PreviewResolution", 5373, Persistence::No}};
};

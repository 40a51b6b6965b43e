// The driver of the scan-area tests: the framework's driver class with the side and area tags a
// model that allows sub-areas would have. Two areas a side, two sub-areas an area, the inch tags
// per side, window and sub-area, and pixel tags that are views of them; the side selector and
// the sub-area selector have no value texts, so that the preview labels the areas itself.

#include <windows.h>

#include <array>
#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "test_tags.h"

namespace {

constexpr std::array<const char*, 1> kBySide = {"Window"};
constexpr std::array<const char*, 2> kByArea = {"Window", "SubWindow"};
constexpr int32_t kLetterWidthTwice = 17;  // 8 1/2 in
constexpr int32_t kLetterLength = 11;

// A selector whose values have no words.
class WordlessRangeTag : public RangeTag {
public:
    using RangeTag::RangeTag;
    std::string GetValueText(int32_t, int32_t) override { return {}; }
};

// One inch value of the areas: a range from 0 to the page's extent, any value between.
class InchTag : public NamedTag<SDKCheckedRatTagC> {
public:
    InchTag(SDKDriverBaseC* driver, const char* name, uint16_t id, SDKRatC extent, SDKRatC defaultValue)
        : NamedTag(driver, name, id, kByArea), m_extent(extent), m_default(defaultValue) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), m_extent, SDKRatC(0, 1), m_default, 1,
                                                 ValueLists());
    }

private:
    SDKRatC m_extent;
    SDKRatC m_default;
};

// Letter, and a page of no size at all.
class LetterPageTag : public NamedTag<SDKCheckedTagC<SDKTagPageSizeC>> {
public:
    explicit LetterPageTag(SDKDriverBaseC* driver) : NamedTag(driver, "PageSize", test_tags::PAGE_SIZE) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        const std::vector<SDKAsciiChoiceItemC> pages = {
            {"Letter", static_cast<int32_t>(PackInches(kLetterWidthTwice, 2)), PackInches(kLetterLength, 1)},
            {test_tags::AREA_DRIVER_EMPTY_PAGE, 0, 0}};
        return std::make_unique<SDKChoiceListAsciiC>(pages, "Letter", ValueLists());
    }
};

class AreaTestDriver : public SDKDriverBaseC {
public:
    ConfigRow* GetConfigTable() override { return m_config.data(); }
    bool IsInDialog() override { return m_dialog.inDialog != 0; }
    void Open(const char*) override { m_bSimulatedDevice = true; }
    bool Match(const char*, const char*, int32_t) override { return true; }

    // The tags a started driver must have.
    ListTag samplesPerPixel{this, "SamplesPerPixel", test_tags::SAMPLES_PER_PIXEL, {1, 3}, 1};
    ListTag bitsPerSample{this, "BitsPerSample", test_tags::BITS_PER_SAMPLE, {1, 8}, 1};
    ListTag photoMetric{this, "PhotoMetric", test_tags::PHOTOMETRIC, {0, 1, 2}, 0};
    ListTag compression{this, "Compression", test_tags::COMPRESSION, {1}, 1};
    RangeTag brightness{this, "Brightness", test_tags::BRIGHTNESS, 0, 255, 1, 128};
    RangeTag contrast{this, "Contrast", test_tags::CONTRAST, 0, 255, 1, 128};
    ListTag mode{this, "Mode", 0, {0x101, 0x108}, 0x101};
    ListTag brightnessAuto{this, "BrightnessAuto", 0, {0, 1}, 0};
    RangeTag brightnessManual{this, "BrightnessManual", 0, 0, 255, 1, 128};
    ListTag contrastAuto{this, "ContrastAuto", 0, {0, 1}, 0};
    RangeTag contrastManual{this, "ContrastManual", 0, 0, 255, 1, 128};
    TextTag scannerId{this, "ScannerID", test_tags::SCANNER_ID, test_tags::MODEL};
    ScannerChoiceTag config1{this};

    // The sides, areas and sub-areas.
    WordlessRangeTag window{this,
                            "Window",
                            test_tags::WINDOW,
                            -test_tags::AREA_DRIVER_AREAS_A_SIDE,
                            test_tags::AREA_DRIVER_AREAS_A_SIDE,
                            1,
                            1};
    WordlessRangeTag subWindow{
        this, "SubWindow", test_tags::SUB_WINDOW, 0, test_tags::AREA_DRIVER_SUB_AREAS, 1, 0};
    RangeTag subWindowCount{
        this, "SubWindowCount", test_tags::SUB_WINDOW_COUNT, 0, test_tags::AREA_DRIVER_SUB_AREAS + 1, 1,
        0,    kBySide};
    RangeTag windowCountFront{
        this, "WindowCountFront", test_tags::WINDOW_COUNT_FRONT, 1, test_tags::AREA_DRIVER_AREAS_A_SIDE, 1,
        1};
    RangeTag windowCountBack{
        this, "WindowCountBack", test_tags::WINDOW_COUNT_BACK, 1, test_tags::AREA_DRIVER_AREAS_A_SIDE, 1, 1};
    ListTag snapCoords{this, "SnapCoords", test_tags::SNAP_COORDS, {0, 1}, 0};
    ListTag units{this, "Units", test_tags::UNITS, {0, 1, 2, 3}, 1};
    RationalListTag xResolution{this, "XResolution", test_tags::XRESOLUTION, {100, 200, 300}, 300};
    RationalListTag yResolution{this, "YResolution", test_tags::YRESOLUTION, {100, 200, 300}, 300};
    LetterPageTag pageSize{this};
    InchTag xPositionInch{this, "XPositionInch", test_tags::X_POSITION_INCH, {kLetterWidthTwice, 2}, {0, 1}};
    InchTag yPositionInch{this, "YPositionInch", test_tags::Y_POSITION_INCH, {kLetterLength, 1}, {0, 1}};
    InchTag imageWidthInch{
        this, "ImageWidthInch", test_tags::IMAGE_WIDTH_INCH, {kLetterWidthTwice, 2}, {kLetterWidthTwice, 2}};
    InchTag imageLengthInch{
        this, "ImageLengthInch", test_tags::IMAGE_LENGTH_INCH, {kLetterLength, 1}, {kLetterLength, 1}};
    // The pixel tags are views of the inch tags at the resolution.
    ProbeTag xPosition{this, "XPosition", test_tags::XPOSITION,
                       [this] { return Pixels(xPositionInch, xResolution); }};
    ProbeTag yPosition{this, "YPosition", test_tags::YPOSITION,
                       [this] { return Pixels(yPositionInch, yResolution); }};
    ProbeTag imageWidth{this, "ImageWidth", test_tags::IMAGE_WIDTH,
                        [this] { return Pixels(imageWidthInch, xResolution); }};
    ProbeTag imageLength{this, "ImageLength", test_tags::IMAGE_LENGTH,
                         [this] { return Pixels(imageLengthInch, yResolution); }};

    // The dialogs of area_dialogs.rc.
    TextCommandTag openDialog{this, "OpenDialog", test_tags::OPEN_DIALOG, [this](const std::string& name) {
                                  m_dialogResult = DoDialog(nullptr, name.c_str(), m_dialogFlags);
                              }};
    ProbeTag dialogFlags{this, "DialogFlags", test_tags::DIALOG_FLAGS,
                         [this] { return m_dialogFlags.load(); },
                         [this](int32_t flags) { m_dialogFlags = flags; }};
    ProbeTag dialogResult{this, "DialogResult", test_tags::DIALOG_RESULT,
                          [this] { return m_dialogResult.load(); }};

private:
    static int32_t Pixels(SDKTagBaseC& inches, SDKTagBaseC& resolution) {
        return SDKRatC::Multiply(inches.GetRational(0), resolution.GetRational(0)).Truncate();
    }

    std::array<ConfigRow, 2> m_config = {{ConfigSectionRow(150), ConfigEndRow()}};
    std::atomic<int32_t> m_dialogFlags{0};
    std::atomic<int32_t> m_dialogResult{0};
};

}  // namespace

SDKDriverBaseC* NewAreaTestDriver() { return new AreaTestDriver; }

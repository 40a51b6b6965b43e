/*
 * Turns the window, side and scan area tags into values that depend on one another. The
 * first-window switches are read back from ScanType and write it, while the second-window switches
 * write the window count of their side. A read of Window runs the side bridge after fetching the
 * stored side, and a write to it resets SubWindow. The count tags take their ranges from the
 * choices of Window and SubWindow. The scan area is kept in inches: an extent is limited by the
 * position on the same axis and by the largest image, and its text follows Units.
 */
#include "settings/tags/window_tags.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "engine/model_globals.h"
#include "platform/maker_libraries.h"
#include "settings/sdk_driver.h"
#include "settings/tags/image_mode_tags.h"
#include "settings/tags/paper_feed_tags.h"
#include "settings/tags/side_bridge.h"

namespace {

// ScanType values.
constexpr int32_t SCAN_TYPE_FLATBED = ScanSource::Flatbed;
constexpr int32_t SCAN_TYPE_FEEDER = ScanSource::Feeder;
constexpr int32_t SCAN_TYPE_DUPLEX = ScanSource::Duplex;
constexpr int32_t SCAN_TYPE_BACK_ONLY = ScanSource::BackOnly;

// Image modes (ImageModeList, FrontImage, BackImage).
constexpr int32_t IMAGE_GREY = ImageMode::Gray;
constexpr int32_t IMAGE_COLOUR = ImageMode::Color;

// The window switches.
constexpr int32_t SWITCH_OFF = 0;
constexpr int32_t SWITCH_ON = 1;

// A side with a second window counts two windows; the words number it 2.
constexpr int32_t ONE_WINDOW = 1;
constexpr int32_t TWO_WINDOWS = 2;
constexpr int32_t SECOND_WINDOW_NUMBER = 2;

// These two texts serve both as choice items and as the strings UserSetAscii compares with, so
// both uses must keep sharing them.
const char* const kFrontImageFirst = "Front Image #1";
const char* const kBackImageFirst = "Back Image #1";

int32_t LongOf(SDK_DRIVERC& driver, ModelTag tag) { return driver.Tag(tag).GetLong(0); }
void SetLongOf(SDK_DRIVERC& driver, ModelTag tag, int32_t value) { driver.Tag(tag).SetLong(0, value); }

// The back can be scanned: the paper source is automatic or the feeder.
bool BackCanBeScanned(SDK_DRIVERC& driver) {
    // Any other paper source greys the back switches, whatever ScanType says.
    const int32_t source = LongOf(driver, ModelTag::PaperSourceCombo);
    return source == PaperSource::Automatic || source == PaperSource::Feeder;
}

bool IsFlatbedDevice() { return (ModelGlobals().ability.DeviceType & DeviceTypeBit::Flatbed) != 0; }

// A localised word with its number placeholder filled in. The word comes from the
// localisation files, so it is not used as a format.
std::string WithNumber(const char* word, int32_t number) {
    // A null word becomes an empty text. Only the first "%d" is replaced, so "Back Window %d" with
    // 2 gives "Back Window 2", and a translation without the placeholder comes back unchanged.
    std::string text = word ? word : "";
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace

// WindowList ---------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> WindowListSuperC::BuildChoice() {
    // The table is static: ValueOf runs for the four names on the first call only, and its results
    // serve every later call in the process.
    static const SDKAsciiChoiceItemC kWindows[] = {
        {kFrontImageFirst, ImageWindow::FrontFirst, static_cast<uint32_t>(ValueOf("FrontWindowFirst"))},
        {"Front Image #2", ImageWindow::FrontSecond, static_cast<uint32_t>(ValueOf("FrontWindowSecond"))},
        {kBackImageFirst, ImageWindow::BackFirst, static_cast<uint32_t>(ValueOf("BackWindowFirst"))},
        {"Back Image #2", ImageWindow::BackSecond, static_cast<uint32_t>(ValueOf("BackWindowSecond"))},
    };
    return std::make_unique<SDKChoiceListAsciiC>(kWindows, kFrontImageFirst, nullptr);
}

// The image mode is brought over before the base class takes the new selection. Selecting a second
// window, or passing null, leaves ImageModeList as it is.
void WindowListSuperC::UserSetAscii(const char* text) {
    // The first window of a side shows that side's image mode on the settings pages.
    if (text && std::strcmp(text, kFrontImageFirst) == 0) {
        SetLongOf(Owner(), ModelTag::ImageModeList, LongOf(Owner(), ModelTag::FrontImage));
    } else if (text && std::strcmp(text, kBackImageFirst) == 0) {
        SetLongOf(Owner(), ModelTag::ImageModeList, LongOf(Owner(), ModelTag::BackImage));
    }
    ModelAsciiTagC::UserSetAscii(text);
}

// The window switches --------------------------------------------------------------------------

FirstWindowSuperC::FirstWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front)
    : LongListTagC(owner, info, WindowTags::OFF_ON, front ? SWITCH_ON : SWITCH_OFF), m_bFront(front) {}

// The front switch is live at all times, and its choice does the restricting instead. The back
// switch depends on the paper source.
bool FirstWindowSuperC::IsEnabled() { return m_bFront || BackCanBeScanned(Owner()); }

std::unique_ptr<SDKChoiceBaseC> FirstWindowSuperC::BuildChoice() {
    if (!m_bFront) return LongListTagC::BuildChoice();
    // The front may be switched off only while the back is on.
    static constexpr int32_t kOnly[] = {SWITCH_ON};
    // With the back on, the front offers 0 to 1 in steps of 1, with on as the default. With the
    // back off, on is the single value offered, so the choices never let the front go off while
    // nothing else is scanned.
    if (LongOf(Owner(), ModelTag::BackWindowFirst) == SWITCH_ON) {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(SWITCH_OFF, 1), SDKRatC(SWITCH_ON, 1), SDKRatC(1, 1),
                                                 SDKRatC(SWITCH_ON, 1), 1, nullptr);
    }
    return std::make_unique<SDKChoiceListLongC>(kOnly, SWITCH_ON, nullptr);
}

// ScanType decides the answer, and the stored switch counts only for a ScanType outside the four
// cases. With the back-only type, for instance, the front reads 0 and the back reads 1, whatever
// was stored in them.
int32_t FirstWindowSuperC::UserGetLong(int32_t index) {
    switch (LongOf(Owner(), ModelTag::ScanType)) {
        case SCAN_TYPE_FLATBED:
        case SCAN_TYPE_FEEDER:
            return m_bFront ? SWITCH_ON : SWITCH_OFF;
        case SCAN_TYPE_DUPLEX:
            return SWITCH_ON;
        case SCAN_TYPE_BACK_ONLY:
            return m_bFront ? SWITCH_OFF : SWITCH_ON;
        default:
            return LongListTagC::UserGetLong(index);
    }
}

void FirstWindowSuperC::UserSetLong(int32_t index, int32_t value) {
    const ModelTag other = m_bFront ? ModelTag::BackWindowFirst : ModelTag::FrontWindowFirst;
    // The ScanType for this side alone; the next value is the one for the other side alone. For
    // the front that is the flatbed on a device with the flatbed bit and the feeder otherwise, and
    // for the back it is the back-only type.
    const int32_t oneSide =
        m_bFront ? (IsFlatbedDevice() ? SCAN_TYPE_FLATBED : SCAN_TYPE_FEEDER) : SCAN_TYPE_BACK_ONLY;
    const int32_t otherSide =
        m_bFront ? SCAN_TYPE_BACK_ONLY : (IsFlatbedDevice() ? SCAN_TYPE_FLATBED : SCAN_TYPE_FEEDER);
    // Taken before ScanType is written, because the other switch is itself derived from ScanType
    // and would afterwards answer for the new state.
    const bool otherOn = LongOf(Owner(), other) == SWITCH_ON;
    if (value == SWITCH_ON) {
        // Switching the front on while the back is on gives duplex; with the back off it gives the
        // flatbed or the feeder.
        SetLongOf(Owner(), ModelTag::ScanType, otherOn ? SCAN_TYPE_DUPLEX : oneSide);
    } else if (value == SWITCH_OFF && otherOn) {
        // Reached only when the other side stays on, so duplex with the front switched off becomes
        // back only. Switching off the last side leaves ScanType alone, and a switch derived from
        // it goes on reading as on.
        SetLongOf(Owner(), ModelTag::ScanType, otherSide);
    }
    LongListTagC::UserSetLong(index, value);
}

SecondWindowSuperC::SecondWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front)
    : LongListTagC(owner, info, WindowTags::OFF_ON, 0), m_bFront(front) {}

bool SecondWindowSuperC::IsEnabled() {
    // A second window is offered beside a grey or colour first window.
    const int32_t image = LongOf(Owner(), m_bFront ? ModelTag::FrontImage : ModelTag::BackImage);
    // A bitonal first window therefore greys the switch of the second window.
    const bool greyOrColour = image == IMAGE_GREY || image == IMAGE_COLOUR;
    if (m_bFront) return LongOf(Owner(), ModelTag::FrontWindowFirst) == SWITCH_ON && greyOrColour;
    return LongOf(Owner(), ModelTag::BackWindowFirst) == SWITCH_ON && greyOrColour &&
           BackCanBeScanned(Owner());
}

void SecondWindowSuperC::UserSetLong(int32_t index, int32_t value) {
    // The count includes the first window: on writes 2 and any other value writes 1.
    SetLongOf(Owner(), m_bFront ? ModelTag::WindowCountFront : ModelTag::WindowCountBack,
              value == SWITCH_ON ? TWO_WINDOWS : ONE_WINDOW);
    LongListTagC::UserSetLong(index, value);
}

// Window ---------------------------------------------------------------------------------------

WindowSuperC::WindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : NeverDisabledTagC(owner, info, WindowTags::SIDES, WINDOW_BOTH) {}

uint16_t WindowSuperC::GetID() {
    // Without the per-side window feature the tag reports ID 0 in place of its own.
    return (Owner().Capabilities().ModelFeatureWord & FeatureBit::PerSideWindows) ? TagId::Window : 0;
}

std::string WindowSuperC::WordOfSide(int32_t side, bool singleChoice) {
    // When the choice holds a single value the word is "Front" whatever that value is, so a list
    // with nothing to choose never shows "Both".
    if (singleChoice) return LocalizeWord(Driver(), "Front");
    switch (side) {
        case WINDOW_BOTH:
            return LocalizeWord(Driver(), "Both");
        case WINDOW_FRONT:
            return LocalizeWord(Driver(), "Front");
        case WINDOW_BACK:
            return LocalizeWord(Driver(), "Back");
        case WINDOW_FRONT_SECOND:
            return WithNumber(LocalizeWord(Driver(), "Front Window %d"), SECOND_WINDOW_NUMBER);
        case WINDOW_BACK_SECOND:
            return WithNumber(LocalizeWord(Driver(), "Back Window %d"), SECOND_WINDOW_NUMBER);
        default:
            // A side outside the five known values gives an empty text.
            return {};
    }
}

std::string WindowSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return NeverDisabledTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    // choiceIndex is a position in the choice, not a side, so the side has to be looked up first.
    return WordOfSide(choice->GetLong(choiceIndex), choice->GetCount() == 1);
}

std::string WindowSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return NeverDisabledTagC::GetValueText(index, mask);
    // This counts as a read of Window and so drives the bridge. Keep it to one per call and reuse
    // `side` for the text.
    const int32_t side = GetLong(index);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return WordOfSide(side, choice && choice->GetCount() == 1);
}

int32_t WindowSuperC::UserGetLong(int32_t index) {
    // The bridge may read Window again: under the web toolkit it writes XResolution, whose
    // reset of the inch window walks the sides. That nested run's own XResolution write is the
    // one its re-entrancy flag stops, so the bridge runs on every read.
    const int32_t side = NeverDisabledTagC::UserGetLong(index);
    // The side is fetched before the bridge runs and returned as fetched, so nothing the bridge
    // does changes the answer to this read.
    RunSideBridge(Owner(), side);
    return side;
}

void WindowSuperC::UserSetLong(int32_t index, int32_t value) {
    NeverDisabledTagC::UserSetLong(index, value);
    SetLongOf(Owner(), ModelTag::SubWindow, 0);  // a side starts at its scan area
}

// Sub-windows and window counts ----------------------------------------------------------------

std::string SubWindowSuperC::WordOfArea(int32_t area) {
    if (area == 0) return LocalizeWord(Driver(), "Scan Area");
    // Area 3, for example, reads "Settings Area 3" before translation; area 0 has a word of its
    // own and never shows a number.
    return WithNumber(LocalizeWord(Driver(), "Settings Area %d"), area);
}

std::string SubWindowSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return LongListTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? WordOfArea(choice->GetLong(choiceIndex)) : std::string();
}

std::string SubWindowSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongListTagC::GetValueText(index, mask);
    return WordOfArea(GetLong(index));
}

namespace {

// The smallest and largest value a tag's choice offers.
struct ChoiceSpan {
    int32_t smallest;
    int32_t largest;
};
ChoiceSpan SpanOfChoice(SDKTagBaseC& tag) {
    const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    // A missing or empty choice gives 0 to 0, which the callers raise to their own minimum.
    if (!choice || choice->GetCount() == 0) return {0, 0};
    // Both ends start at the first item rather than at 0, so a choice of 3 to 5 is not widened to
    // include 0. The items may come in any order.
    ChoiceSpan span{choice->GetLong(0), choice->GetLong(0)};
    for (int32_t i = 1; i < choice->GetCount(); ++i) {
        span.smallest = std::min(span.smallest, choice->GetLong(i));
        span.largest = std::max(span.largest, choice->GetLong(i));
    }
    return span;
}

std::unique_ptr<SDKChoiceBaseC> CountRange(int32_t minimum, int32_t maximum, int32_t defaultValue,
                                           const SDKValueListManagerLong* valueLists) {
    // The third value is the step, so only whole counts are offered.
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(minimum, 1), SDKRatC(maximum, 1), SDKRatC(1, 1),
                                             SDKRatC(defaultValue, 1), 1, valueLists);
}

}  // namespace

std::unique_ptr<SDKChoiceBaseC> SubWindowCountSuperC::BuildChoice() {
    // With the scan area as the single SubWindow value the largest is 0, and the range becomes 0
    // to 0.
    const int32_t areas = std::max(0, SpanOfChoice(Owner().Tag(ModelTag::SubWindow)).largest);
    return CountRange(0, areas, 0, ValueLists());
}

std::unique_ptr<SDKChoiceBaseC> WindowCountSuperC::BuildChoice() {
    const ChoiceSpan sides = SpanOfChoice(Owner().Tag(ModelTag::Window));
    // Back sides are negative, so the sign is turned: a choice from -2 to 2 gives two windows on
    // either side. A side absent from the choice still gets 1, since its first window is always
    // counted.
    const int32_t windows = std::max(1, m_bFront ? sides.largest : -sides.smallest);
    return CountRange(1, windows, 1, ValueLists());
}

bool SnapCoordsSuperC::IsEnabled() { return LongOf(Owner(), ModelTag::Units) != UNIT_PIXELS; }

// The scan area in inches --------------------------------------------------------------------

namespace {

// The largest image the model takes on an axis, in inches at the current resolution; none
// (0/1) when the model sets no such limit.
SDKRatC LargestImageInches(SDK_DRIVERC& driver, int32_t axis) {
    const LargestImage largest = LargestImageOnAxis(driver, axis);
    // The zero is passed on as a mark for "no limit", and BuildChoice tests for it before
    // comparing.
    if (largest.pixels == 0) return SDKRatC::Exact(0, 1);
    // The same pixel limit allows less paper at a higher resolution: 6000 pixels are 20 inches at
    // 300 per inch but 10 inches at 600.
    return SDKRatC::Divide(SDKRatC(largest.pixels, 1), driver.Tag(largest.resolution).GetRational(0));
}

ModelTag PixelTagOf(int32_t axis, bool extent) {
    // An extent maps to the image size tag of its axis, an offset to the position tag.
    if (axis == GEOMETRY_HORIZONTAL) return extent ? ModelTag::ImageWidth : ModelTag::XPosition;
    return extent ? ModelTag::ImageLength : ModelTag::YPosition;
}

}  // namespace

InchWindowTagC::InchWindowTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis, bool extent)
    : ModelRatTagC(owner, info, kWindowAndSubWindow), m_lAxis(axis), m_bExtent(extent) {}

std::unique_ptr<SDKChoiceBaseC> InchWindowTagC::BuildChoice() {
    const WindowExtentLimits limits = Owner().GetPageExtentLimits(m_lAxis);
    const SDKRatC any = SDKRatC::Exact(0, 1);  // a step of 0: any value in the range
    if (!m_bExtent) {
        // The farthest position leaves room for the smallest extent: with a maximum of 8.5 inches
        // and a minimum of 1, it is 7.5.
        return std::make_unique<SDKChoiceRangeC>(SDKRatC::Exact(0, 1),
                                                 SDKRatC::Subtract(limits.maximum, limits.minimum), any,
                                                 SDKRatC::Exact(0, 1), 1, ValueLists());
    }
    const ModelTag positionTag =
        m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XPositionInch : ModelTag::YPositionInch;
    // What the page has left beyond the position: 8.5 inches with a position of 2 leaves 6.5.
    // Extents read positions, but the choice of a position never reads an extent, so the two
    // cannot call each other in a circle.
    const SDKRatC rest = SDKRatC::Subtract(limits.maximum, Owner().Tag(positionTag).GetRational(0));
    SDKRatC upper = rest;
    const SDKRatC largest = LargestImageInches(Owner(), m_lAxis);
    // The image limit can only lower the upper end, and a zero limit must not count as one.
    if (largest.num != 0 && largest.Compare(upper) < 0) upper = largest;
    return std::make_unique<SDKChoiceRangeC>(limits.minimum, upper, any, rest, 1, ValueLists());
}

bool InchWindowTagC::IsDisabled() {
    // The scanner finds the page itself.
    if (IsAutomaticPageSize(Owner())) return true;
    return ModelRatTagC::IsDisabled();
}

std::string InchWindowTagC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return ModelRatTagC::GetValueText(index, mask);
    const int32_t units = LongOf(Owner(), ModelTag::Units);
    // In pixels the text comes from the matching pixel tag, so both tags show the same number and
    // nothing is converted here.
    if (units == UNIT_PIXELS) return Owner().Tag(PixelTagOf(m_lAxis, m_bExtent)).GetValueText(index, 0);
    return FormatMeasurement(GetRational(index), units);
}

void InchWindowTagC::SetValueTextAt(int32_t index, const char* text, int32_t mask) {
    if (mask != 0) return ModelRatTagC::SetValueTextAt(index, text, mask);
    const int32_t units = LongOf(Owner(), ModelTag::Units);
    const ModelTag resolution =
        m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XResolution : ModelTag::YResolution;
    // The resolution of this axis goes along because a pixel count means inches only through it:
    // 600 pixels at 300 per inch are 2 inches. Whatever the unit typed, inches are stored; null
    // text is parsed as empty.
    const SDKRatC inches = ParseMeasurement(text ? text : "", units, Owner().Tag(resolution).GetRational(0));
    SetRational(index, inches.num, inches.den);
}

SDKRatC ImageLengthInchSuperC::UserGetRational(int32_t index) {
    const SDKRatC stored = InchWindowTagC::UserGetRational(index);
    const ModelGlobalsC& globals = ModelGlobals();
    const int32_t page = GetPageSizeIndex(Owner().Tag(ModelTag::PageSize));
    // A negative index means there is no maximum size, and the stored length holds. With an index
    // of 12, pages 0 to 11 use the stored length, while 12 and above use the scanner's.
    if (globals.maximumPageSizeIndex < 0 || page < globals.maximumPageSizeIndex) return stored;
    // "Scanner's Maximum" and the sizes after it take the scanner's whole length.
    const bool flatbed = LongOf(Owner(), ModelTag::ScanType) == SCAN_TYPE_FLATBED;
    const uint32_t length = flatbed ? globals.ability.FlatbedMaxLength : globals.ability.ADFMaxLength;
    // The device length becomes the numerator over the units per inch, which keeps it an exact
    // fraction. The stored length is not overwritten, so it shows again once a smaller page is
    // chosen.
    return SDKRatC(static_cast<int32_t>(length), DEVICE_UNITS_PER_INCH);
}

// The window offset in pixels ------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PositionSuperC::BuildChoice() {
    const WindowPixels window = Owner().GetWindowPixels(m_lAxis);
    const int32_t granule = window.offsetGranule;
    // Rounds the span up to a whole number of granules so that the end of the range falls on a
    // step: a span of 100 with a granule of 8 gives 104. The granule must be above zero, as it is
    // the divisor.
    const int32_t farthest = granule * ((window.maximum - window.minimum + granule - 1) / granule);
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(farthest, 1), SDKRatC(granule, 1),
                                             SDKRatC(0, 1), 1, ValueLists());
}

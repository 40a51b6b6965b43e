/*
 * Works out which values the resolution, orientation, pixel window, pixel format and compression
 * settings may take on a scanner model, and translates between what the host sees and what the
 * scanner is asked for. BuildChoice methods derive the offered values from the capability record
 * and from the current values of other tags; the User methods serve the host side, DriverGetLong
 * the scanner side. Tags reach one another through the owning driver, so setting one can change
 * what others offer. The format choices depend on each other in one direction, samples, then bits,
 * then compression, then photometric, and a new dependency has to keep that order.
 */
#include "settings/tags/format_tags.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/config/config_table.h"
#include "core/scoped.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"
#include "settings/tags/image_mode_tags.h"

namespace {

// Bits of the capability record's mode word.
constexpr uint32_t MODE_MASK_BITONAL_AND_GREY = 0x0000FFFF;  // bit n-1: n bits
// Thirteen bits, so depths 1 to 13: bit 16 is 1 bit per sample and bit 23 is 8.
constexpr uint32_t MODE_MASK_COLOUR = 0x1FFF0000;            // bit n+15: n bits per sample
constexpr uint32_t MODE_MASK_PALETTES = MODE_MASK_PALETTE_8_COLOURS | MODE_MASK_PALETTE_2_OR_4_BIT;
// The lowest bit of MODE_MASK_COLOUR; the two have to change together, or DepthsOf reports shifted
// depths.
constexpr int32_t COLOUR_MODE_FIRST_BIT = 16;

// The model's largest image, in the window limits.
constexpr size_t LARGEST_IMAGE_WIDTH = 0;
constexpr size_t LARGEST_IMAGE_LENGTH = 1;

// The values of a resolution table of ranges.
enum RangeValue : size_t { RANGE_DEFAULT, RANGE_MINIMUM, RANGE_MAXIMUM, RANGE_STEP, RANGE_VALUES };
// A resolution table of lists: the default, then the list.
constexpr size_t LIST_DEFAULT = 0;

// Y resolution tables of this kind follow X.
constexpr int32_t RESOLUTION_SAME_AS_X = 2;
// The place of the Y tables among the resolution sets.
constexpr int32_t Y_RESOLUTION_SETS = PIXEL_CLASS_COUNT;

// Dialog level at which the web toolkit host shows the driver's own resolution.
constexpr int32_t IN_DIALOG_OWN_SHEET = 1;

constexpr int32_t SAMPLES_GREY = 1;
constexpr int32_t SAMPLES_COLOUR = 3;

// The planar flag clear: chunky data is asked of the scanner under this code.
constexpr int32_t PLANAR_CHUNKY = 1;
constexpr int32_t PLANAR_CHUNKY_FOR_SCANNER = 5000;

// The 8-bit palette is a 6 x 6 x 6 colour cube in entries 0 to 215 of each channel.
constexpr int32_t PALETTE_8_CHANNEL = 256;
// Entry 36 * red + 6 * green + blue holds the colour with those levels, each 0 to 5, so blue
// changes fastest and 216 entries are used.
constexpr int32_t CUBE_LEVELS = 6;
constexpr int32_t CUBE_COLOURS = CUBE_LEVELS * CUBE_LEVELS * CUBE_LEVELS;
constexpr int32_t CUBE_TOP_VALUE = 255;
// The 4-bit palette holds the 8 colours of one bit per channel in entries 0 to 7.
constexpr int32_t PALETTE_4_CHANNEL = 16;
constexpr int32_t PALETTE_4_COLOURS = 8;
constexpr int32_t CHANNEL_FULL = 65535;
constexpr int32_t CHANNELS = 3;

constexpr int32_t COLOUR_MAP_MAXIMUM = 65535;

constexpr int32_t K_FACTOR_DISABLED = 4;
constexpr int32_t REDUCTION_OPTIMISED = 2;
constexpr int32_t REDUCTION_FROM_DEPTH = 3;

const char* const kNoDither = "None";

int32_t LongOf(SDK_DRIVERC& driver, ModelTag tag) { return driver.Tag(tag).GetLong(0); }
void SetLongOf(SDK_DRIVERC& driver, ModelTag tag, int32_t value) { driver.Tag(tag).SetLong(0, value); }
// The checked value the host set, also on the scan thread, where GetLong answers the value
// the scanner is asked for.
int32_t HostValueOf(SDK_DRIVERC& driver, ModelTag tag) { return driver.Tag(tag).GetLongCheck(0, true); }

bool Contains(std::span<const int32_t> values, int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::unique_ptr<SDKChoiceBaseC> One(int32_t value) { return std::make_unique<SDKChoiceOneLongC>(value); }

// A list defaulting to its first value; the single `fallback` when the model gives no values.
std::unique_ptr<SDKChoiceBaseC> ListOrOne(std::span<const int32_t> values, int32_t fallback,
                                          const SDKValueListManagerLong* valueLists) {
    // Tested first because front() of an empty span is undefined.
    if (values.empty()) return One(fallback);
    return std::make_unique<SDKChoiceListLongC>(values, values.front(), valueLists);
}

// The modes the ModeLimit tag leaves of the model's modes, and whether it leaves out any.
struct ModesLeft {
    // Bits laid out as in the capability record's mode word, with the limited ones cleared.
    uint32_t modes;
    // True when the limit removes a mode the model has. Callers then rebuild their lists from
    // `modes`; otherwise they take the model's own lists, which keep the model's order and
    // default.
    bool restricted;
};
ModesLeft ModesLeftBy(SDK_DRIVERC& driver) {
    const uint32_t offered = driver.Capabilities().ModeMask;
    const uint32_t limit = static_cast<uint32_t>(LongOf(driver, ModelTag::ModeLimit));
    // A set bit in ModeLimit takes a mode away. With 0x81 offered, a limit of 0x80 leaves 0x01 and
    // counts as restricted; a limit of 0x100 removes nothing offered, so it does not.
    return {offered & ~limit, (offered & limit) != 0};
}

// Depths from mode bits: bit `first` + n - 1 gives n, ascending.
std::vector<int32_t> DepthsOf(uint32_t bits, int32_t first) {
    std::vector<int32_t> depths;
    // With `first` 16 and bits 0x00810000, bits 16 and 23 are set and the result is {1, 8}.
    for (int32_t bit = 0; bit < 32 - first; ++bit) {
        if (bits & (1u << (bit + first))) depths.push_back(bit + 1);
    }
    return depths;
}

int32_t PixelClassOf(SDK_DRIVERC& driver) {
    // The result indexes the capability tables, so it is forced into the range of the classes
    // whatever the driver answers.
    return std::clamp(driver.GetPixelClass(), int32_t{PIXEL_BITONAL}, int32_t{PIXEL_COLOUR});
}

bool PalettesOffered(const SDKCapabilities& caps) {
    return (caps.paletteOptions & PaletteOption::Offered) != 0;
}
bool PaletteFormatOffered(const SDKCapabilities& caps) {
    return PalettesOffered(caps) && (caps.palette8Colour || caps.palette2or4Bit);
}

// The choice a resolution table gives: a range {default, minimum, maximum, step} or a list
// {default, values...}. A table of another kind is a fault of the model's own.
std::unique_ptr<SDKChoiceBaseC> ResolutionChoice(const ResolutionSet& set,
                                                 const SDKValueListManagerRat* valueLists) {
    const std::vector<SDKRatC>& values = set.values;
    // Relies on Raise not returning: the cases go on to index the table, and the default case has
    // no value to return.
    switch (set.kind) {
        case RESOLUTION_RANGE:
            if (values.size() < RANGE_VALUES) Raise(PIX_ERR_SOFTWARE);
            return std::make_unique<SDKChoiceRangeC>(values[RANGE_MINIMUM], values[RANGE_MAXIMUM],
                                                     values[RANGE_STEP], values[RANGE_DEFAULT], 1,
                                                     valueLists);
        case RESOLUTION_LIST: {
            if (values.empty()) Raise(PIX_ERR_SOFTWARE);
            // A table without a list offers its default alone.
            const std::span<const SDKRatC> all(values);
            // {300, 200, 300, 600} gives the list 200, 300, 600 with 300 as default; {300} alone
            // gives the list 300 with the same default.
            const std::span<const SDKRatC> list = values.size() > 1 ? all.subspan(LIST_DEFAULT + 1) : all;
            return std::make_unique<SDKChoiceListRatC>(list, values[LIST_DEFAULT], valueLists);
        }
        default:
            Raise(PIX_ERR_SOFTWARE);
    }
}

// `choice` filtered through further value lists.
std::unique_ptr<SDKChoiceBaseC> Refiltered(std::unique_ptr<SDKChoiceBaseC> choice,
                                           const SDKValueListManagerRat* valueLists) {
    // With no choice or no further lists there is nothing to filter, and the choice passes through
    // untouched, null included.
    if (!choice || !valueLists) return choice;
    // A range is rebuilt from its first, last and step values rather than spelled out value by
    // value, so it stays a range for the caller. The default is carried over in both forms.
    if (choice->GetFlags() == CHOICE_RANGE) {
        return std::make_unique<SDKChoiceRangeC>(
            choice->GetRational(CHOICE_INDEX_FIRST), choice->GetRational(CHOICE_INDEX_LAST),
            choice->GetRational(CHOICE_INDEX_STEP), choice->GetRationalDefault(0), choice->GetLength(),
            valueLists);
    }
    std::vector<SDKRatC> values;
    for (int32_t i = 0; i < choice->GetCount(); ++i) values.push_back(choice->GetRational(i));
    return std::make_unique<SDKChoiceListRatC>(values, choice->GetRationalDefault(0), valueLists);
}

// The per-mode resolution tag that stands for an image mode; none for other values.
const ModelTag* ModeResolutionTag(int32_t imageMode) {
    // Static, because the function hands out their addresses; a null pointer can then mean that no
    // mode tag applies.
    static constexpr ModelTag kBinary = ModelTag::BinaryResolution;
    static constexpr ModelTag kGrey = ModelTag::GrayResolution;
    static constexpr ModelTag kColour = ModelTag::ColorResolution;
    switch (imageMode) {
        case ImageMode::Binary:
            return &kBinary;
        case ImageMode::Gray:
            return &kGrey;
        case ImageMode::Color:
        case ImageMode::AutoColor:
            return &kColour;
        default:
            return nullptr;
    }
}

// To the host a palette image has one sample per pixel, so the photometric value is what tells it
// from grey. Both are read as host values because the scanner is told colour for the same image.
bool IsPaletteImage(SDK_DRIVERC& driver) {
    return HostValueOf(driver, ModelTag::SamplesPerPixel) == SAMPLES_GREY &&
           HostValueOf(driver, ModelTag::PhotoMetric) == Photometric::Palette;
}

}  // namespace

// When this is false the data orientation has no life of its own: DataOrientationSuperC reads and
// writes it as the scan orientation.
bool OrientationIsIndependent(SDK_DRIVERC& driver) { return driver.Capabilities().orientationMode != 0; }

LargestImage LargestImageOnAxis(SDK_DRIVERC& driver, int32_t axis) {
    const int32_t scan = LongOf(driver, ModelTag::ScanOrientation);
    const int32_t data = LongOf(driver, ModelTag::DataOrientation);
    // Orientations a quarter turn apart differ in their lowest bit. For 1 and 2 the exclusive or
    // is 3, so the image is turned; for 1 and 3 it is 2, a half turn, and width stays width.
    const bool turned = ((scan ^ data) & 1) != 0;
    // On a turned image the horizontal axis of the window carries the image's length, so both the
    // limit and the resolution tag returned with it swap. Horizontal and not turned, or vertical
    // and turned, gives the width.
    const bool widthOfImage = (axis == GEOMETRY_HORIZONTAL) != turned;
    const WindowLimitSet& limits = driver.Capabilities().WindowLimits;
    if (widthOfImage) return {limits.extentPixels[LARGEST_IMAGE_WIDTH], ModelTag::XResolution};
    return {limits.extentPixels[LARGEST_IMAGE_LENGTH], ModelTag::YResolution};
}

// DataOrientationSuperC offers no separate data orientation for these depths, so a change here
// changes that choice as well.
bool IsGrey2Or3Bit(SDK_DRIVERC& driver) {
    if (HostValueOf(driver, ModelTag::SamplesPerPixel) != SAMPLES_GREY) return false;
    const int32_t bits = HostValueOf(driver, ModelTag::BitsPerSample);
    return bits == 2 || bits == 3;
}

// Resolution ----------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> XResolutionSuperC::BuildChoice() {
    // The X tables take the first PIXEL_CLASS_COUNT places of the sets, one per pixel class, and
    // the Y tables follow them.
    return ResolutionChoice(Owner().Capabilities().ResolutionSets[PixelClassOf(Owner())], ValueLists());
}

SDKRatC XResolutionSuperC::UserGetRational(int32_t index) {
    const SDKRatC stored = ModelRatTagC::UserGetRational(index);
    // The web toolkit shows its own resolution, except in the driver's own settings sheet.
    if (ModelGlobals().IsHost(HostProgram::VeloraWebToolkit) &&
        Owner().InDialogWord() != IN_DIALOG_OWN_SHEET) {
        return stored;
    }
    // The stored value also serves when the image mode has no resolution tag of its own.
    const ModelTag* modeResolution = ModeResolutionTag(LongOf(Owner(), ModelTag::ImageModeList));
    if (!modeResolution) return stored;
    // Mode resolutions are whole numbers, so they come back over a denominator of 1; 401/2 was
    // truncated to 200 when it was set.
    return SDKRatC(LongOf(Owner(), *modeResolution), 1);
}

// X and Y set each other when Y follows X, and m_bWriting ends the circle. Setting X stores it and
// sets Y, Y stores and sets X again, and that inner call stops at the flag. Starting from Y, the
// same flag stops the second round.
void XResolutionSuperC::UserSetRational(int32_t index, int32_t num, int32_t den) {
    if (const ModelTag* modeResolution = ModeResolutionTag(LongOf(Owner(), ModelTag::ImageModeList))) {
        SetLongOf(Owner(), *modeResolution, SDKRatC(num, den).Truncate());
    }
    if (m_bWriting) return;
    // Has to be in force before YResolution is set below, and has to be undone on leaving by any
    // path, or later writes would be dropped at the test above.
    ScopedValue<bool> writing(m_bWriting, true);
    ModelRatTagC::UserSetRational(index, num, den);
    Owner().Tag(ModelTag::YResolution).SetRational(0, num, den);
    // Comes after both resolutions are stored, so the window is reset against the new pair and not
    // a mixed one.
    if (LongOf(Owner(), ModelTag::UseOldAffects) != 0) Owner().ResetInchWindow();
}

bool YResolutionSuperC::FollowsX() {
    return Owner().Capabilities().ResolutionSets[Y_RESOLUTION_SETS + PixelClassOf(Owner())].kind ==
           RESOLUTION_SAME_AS_X;
}

std::unique_ptr<SDKChoiceBaseC> YResolutionSuperC::BuildChoice() {
    const ResolutionSet& table =
        Owner().Capabilities().ResolutionSets[Y_RESOLUTION_SETS + PixelClassOf(Owner())];
    // Takes X's finished choice instead of X's table, so limits already applied to X hold for Y,
    // and then applies Y's own value lists on top.
    if (table.kind == RESOLUTION_SAME_AS_X)
        return Refiltered(Owner().Tag(ModelTag::XResolution).GetChoice(), ValueLists());
    return ResolutionChoice(table, ValueLists());
}

SDKRatC YResolutionSuperC::UserGetRational(int32_t index) {
    // Asks for X's value through its tag, so a resolution that X substitutes for its stored one
    // shows up in Y too. The Y value stored by the setter is not consulted in this case.
    if (FollowsX()) return Owner().Tag(ModelTag::XResolution).GetRational(0);
    return ModelRatTagC::UserGetRational(index);
}

void YResolutionSuperC::UserSetRational(int32_t index, int32_t num, int32_t den) {
    ModelRatTagC::UserSetRational(index, num, den);
    // A following Y leaves the window reset to X's setter, which does it under the same
    // UseOldAffects test; an independent Y has to do it here.
    if (FollowsX()) {
        Owner().Tag(ModelTag::XResolution).SetRational(0, num, den);
    } else if (LongOf(Owner(), ModelTag::UseOldAffects) != 0) {
        Owner().ResetInchWindow();
    }
}

std::unique_ptr<SDKChoiceBaseC> PreviewResolutionSuperC::BuildChoice() {
    // 0/1 is the value offered when PreviewSpeed is 0; otherwise the pixel class picks the model's
    // preview resolution.
    SDKRatC resolution = SDKRatC::Exact(0, 1);
    if (LongOf(Owner(), ModelTag::PreviewSpeed) != 0) {
        resolution = Owner().Capabilities().PreviewResolutions[PixelClassOf(Owner())];
    }
    return std::make_unique<SDKChoiceOneRatC>(resolution);
}

// Orientation ---------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> ScanOrientationSuperC::BuildChoice() {
    static constexpr int32_t kAll[] = {Orientation::Portrait, Orientation::Landscape, Orientation::UpsideDown,
                                       Orientation::Turned270};
    static constexpr int32_t kUpright[] = {Orientation::Portrait, Orientation::UpsideDown};
    static constexpr int32_t kFed[] = {Orientation::Portrait, Orientation::Landscape};
    // The quarter turns are offered only where the page also fits sideways. Upside down needs no
    // extra width, but it does need a scanner with independent orientations.
    const bool sideways = Owner().PageFitsSideways();
    if (OrientationIsIndependent(Owner())) {
        // The two arrays differ in length, so one branch is converted to a span to give the
        // conditional a single type.
        return std::make_unique<SDKChoiceListLongC>(sideways ? std::span<const int32_t>(kAll) : kUpright,
                                                    Orientation::Portrait, ValueLists());
    }
    if (sideways) return std::make_unique<SDKChoiceListLongC>(kFed, Orientation::Portrait, ValueLists());
    return One(Orientation::Portrait);
}

void ScanOrientationSuperC::UserSetLong(int32_t index, int32_t value) {
    WordedLongTagC::UserSetLong(index, value);
    // Done after the store, so that anything the reset reads of the orientation is already the new
    // value.
    Owner().ResetInchWindow();
}

std::unique_ptr<SDKChoiceBaseC> DataOrientationSuperC::BuildChoice() {
    static constexpr int32_t kTurned[] = {Orientation::Portrait, Orientation::Landscape};
    if (OrientationIsIndependent(Owner()) && !IsGrey2Or3Bit(Owner())) {
        return std::make_unique<SDKChoiceListLongC>(kTurned, Orientation::Portrait, ValueLists());
    }
    // A single choice that moves with the scan orientation, so the two cannot be set apart here.
    return One(LongOf(Owner(), ModelTag::ScanOrientation));
}

int32_t DataOrientationSuperC::UserGetLong(int32_t index) {
    if (OrientationIsIndependent(Owner())) return WordedLongTagC::UserGetLong(index);
    return LongOf(Owner(), ModelTag::ScanOrientation);
}

void DataOrientationSuperC::UserSetLong(int32_t index, int32_t value) {
    // A scanner that cannot turn pages delivers them as they are fed.
    if (!OrientationIsIndependent(Owner()) && value != LongOf(Owner(), ModelTag::ScanOrientation)) {
        // Skipped when the scan orientation already matches, which saves that tag's setter from
        // resetting the window for nothing.
        SetLongOf(Owner(), ModelTag::ScanOrientation, value);
    }
    WordedLongTagC::UserSetLong(index, value);
    Owner().ResetInchWindow();
}

// Size in pixels ------------------------------------------------------------------------------

PixelWindowTagC::PixelWindowTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis, bool extent)
    : ModelLongTagC(owner, info, kWindowAndSubWindow), m_lAxis(axis), m_bExtent(extent) {}

// The pixel tags keep no value of their own: size and position live in the inch tags, and this
// picks the one behind a given pixel tag. `m_bExtent` separates width and length from the X and Y
// positions.
SDKTagBaseC& PixelWindowTagC::InchTag() {
    const bool horizontal = m_lAxis == GEOMETRY_HORIZONTAL;
    if (m_bExtent) return Owner().Tag(horizontal ? ModelTag::ImageWidthInch : ModelTag::ImageLengthInch);
    return Owner().Tag(horizontal ? ModelTag::XPositionInch : ModelTag::YPositionInch);
}

int32_t PixelWindowTagC::UserGetLong(int32_t) { return Owner().GetHostWindowPixels(m_lAxis, m_bExtent); }

void PixelWindowTagC::UserSetLong(int32_t, int32_t value) {
    const ModelTag resolution =
        m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XResolution : ModelTag::YResolution;
    // 2550 pixels at 300 per inch are stored as 8.5 inches. Kept as a fraction, so a size that
    // does not divide evenly loses nothing to an integer division.
    const SDKRatC inches = SDKRatC::Divide(SDKRatC(value, 1), Owner().Tag(resolution).GetRational(0));
    InchTag().SetRational(0, inches.num, inches.den);
}

// The scanner's window is asked for separately from the host's, as the two may differ for the same
// inches.
int32_t PixelWindowTagC::DriverGetLong(int32_t) { return Owner().GetScannerWindowPixels(m_lAxis, m_bExtent); }

// Saving, restoring, dropping and resetting go to the inch tag because the value is there; handled
// on the pixel tag they would leave the real window unchanged.
void PixelWindowTagC::PushValues() { InchTag().PushValues(); }
void PixelWindowTagC::PopValues() { InchTag().PopValues(); }
void PixelWindowTagC::DropValues() { InchTag().DropValues(); }
void PixelWindowTagC::SetAllDefaults() { InchTag().SetAllDefaults(); }

std::unique_ptr<SDKChoiceBaseC> ImageExtentSuperC::BuildChoice() {
    const WindowPixels window = Owner().GetWindowPixels(m_lAxis);
    const int32_t granule = window.granule;
    // The extent is limited by what remains past the position, so moving the window's start
    // shrinks the largest width or length on offer.
    const int32_t offset =
        LongOf(Owner(), m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XPosition : ModelTag::YPosition);
    // Rounds up to whole granules: a maximum of 2550 less an offset of 100 leaves 2450, and with a
    // granule of 8 that becomes 307 granules, or 2456 pixels.
    int32_t limit = granule * ((window.maximum - offset + granule - 1) / granule);

    const int32_t largest = LargestImageOnAxis(Owner(), m_lAxis).pixels;
    // A largest image of 0 means no such limit. This one rounds down, since it must not be
    // exceeded: 2000 pixels with a granule of 32 gives 62 granules, or 1984.
    if (largest != 0) limit = std::min(limit, granule * (largest / granule));

    // The limit is also the default, so an extent nobody has set covers all that is left from the
    // current position.
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(window.minimum, 1), SDKRatC(limit, 1),
                                             SDKRatC(granule, 1), SDKRatC(limit, 1), 1, ValueLists());
}

// Pixel format --------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> SamplesPerPixelSuperC::BuildChoice() {
    const SDKCapabilities& caps = Owner().Capabilities();
    const bool offersColour = Contains(caps.SamplesList, SAMPLES_COLOUR);
    // One sample alone is offered in two cases: flag 01 is set, or flag 10 is set and the model
    // lists no three-sample format. A model with colour keeps its choice under flag 10.
    if (!(offersColour || !Owner().IsDialogFlag10()) || Owner().IsDialogFlag01()) return One(SAMPLES_GREY);

    const ModesLeft left = ModesLeftBy(Owner());
    if (!left.restricted) return ListOrOne(caps.SamplesList, SAMPLES_GREY, ValueLists());
    std::vector<int32_t> samples;
    // Palette modes count towards one sample although they are scanned in colour, because one
    // sample is what the host gets. With just palette modes left, 1 is still offered.
    if (left.modes & (MODE_MASK_BITONAL_AND_GREY | MODE_MASK_PALETTES)) samples.push_back(SAMPLES_GREY);
    if (left.modes & MODE_MASK_COLOUR) samples.push_back(SAMPLES_COLOUR);
    return ListOrOne(samples, SAMPLES_GREY, ValueLists());
}

// Reads through GetLongCheck rather than GetLong, which on the scan thread would answer with the
// very value being worked out here.
int32_t SamplesPerPixelSuperC::DriverGetLong(int32_t index) {
    // A palette image is scanned in colour; the palette is made of it afterwards.
    const int32_t samples = GetLongCheck(index, true);
    const int32_t bits = HostValueOf(Owner(), ModelTag::BitsPerSample);
    if (samples == SAMPLES_GREY && (bits == 4 || bits == 8) &&
        HostValueOf(Owner(), ModelTag::PhotoMetric) == Photometric::Palette) {
        return SAMPLES_COLOUR;
    }
    return samples;
}

std::unique_ptr<SDKChoiceBaseC> BitsPerSampleSuperC::BuildChoice() {
    if (Owner().IsDialogFlag01()) return One(1);
    const SDKCapabilities& caps = Owner().Capabilities();
    const bool grey = HostValueOf(Owner(), ModelTag::SamplesPerPixel) == SAMPLES_GREY;
    // Index 0 holds the one-sample depths and index 1 the colour depths, in both depth lists.
    const size_t list = grey ? 0 : 1;
    if (Owner().IsDialogFlag10()) return ListOrOne(caps.StandardDepthLists[list], 1, ValueLists());

    const ModesLeft left = ModesLeftBy(Owner());
    if (!left.restricted) return ListOrOne(caps.DepthLists[list], 1, ValueLists());
    std::vector<int32_t> depths;
    if (grey) {
        depths = DepthsOf(left.modes & MODE_MASK_BITONAL_AND_GREY, 0);
        // Palettes are made of grey-looking images of 8 and 4 bits.
        if (left.modes & MODE_MASK_PALETTE_2_OR_4_BIT) depths.push_back(8);
        // The 8 colours of one bit per channel are stored in a 4-bit index, while the colour cube
        // fills an 8-bit one; hence 4 here and 8 above.
        if (left.modes & MODE_MASK_PALETTE_8_COLOURS) depths.push_back(4);
        // Sorting comes first because std::unique drops only neighbouring duplicates, and because
        // ListOrOne takes the first value as default. Grey 8 plus both palettes gives {8, 8, 4},
        // which ends as {4, 8} with 4 as the default.
        std::sort(depths.begin(), depths.end());
        depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    } else {
        depths = DepthsOf(left.modes & MODE_MASK_COLOUR, COLOUR_MODE_FIRST_BIT);
    }
    return ListOrOne(depths, 1, ValueLists());
}

int32_t BitsPerSampleSuperC::DriverGetLong(int32_t index) {
    const int32_t bits = GetLongCheck(index, true);
    // The depth per colour of the scan behind the palette: 12 bits per pixel give 4, and 3 give 1.
    // ScanBitsPerPixel therefore has to stay a multiple of 3 for palette images.
    if (IsPaletteImage(Owner())) return HostValueOf(Owner(), ModelTag::ScanBitsPerPixel) / SAMPLES_COLOUR;
    // Palette images have returned by now, so a 4-bit palette is not raised to 8 by this rule.
    if (bits == 4 && Owner().Capabilities().forceFourBit != 0 &&
        HostValueOf(Owner(), ModelTag::SamplesPerPixel) == SAMPLES_GREY) {
        return 8;  // the scanner delivers 4-bit grey as 8-bit
    }
    return bits;
}

std::unique_ptr<SDKChoiceBaseC> PhotoMetricSuperC::BuildChoice() {
    const SDKCapabilities& caps = Owner().Capabilities();
    const int32_t samples = HostValueOf(Owner(), ModelTag::SamplesPerPixel);
    const int32_t bits = HostValueOf(Owner(), ModelTag::BitsPerSample);
    if (samples == SAMPLES_COLOUR) return One(Photometric::Rgb);

    const int32_t compression = HostValueOf(Owner(), ModelTag::Compression);
    if (bits == 1) {
        if (caps.code34661Bitonal && compression == COMPRESSION_CODE_JBIG)
            return One(Photometric::BlackIsZero);
        return One(Photometric::WhiteIsZero);
    }
    // This test and the next stand before the palette test, so a grey image under these
    // compressions is offered no palette.
    if (caps.jpegGrey && samples == SAMPLES_GREY && compression == COMPRESSION_CODE_JPEG) {
        return One(Photometric::BlackIsZero);
    }
    if (compression == COMPRESSION_CODE_JBIG) return One(Photometric::BlackIsZero);

    static constexpr int32_t kGreyOrPalette[] = {Photometric::WhiteIsZero, Photometric::Palette};
    // Each depth needs its own kind of palette: 4 bits the 8-colour one, 8 bits the one made of 2-
    // or 4-bit colour. A model with only the first offers Palette at 4 bits and falls through to
    // the later rules at 8.
    if (PalettesOffered(caps) && Owner().AllowsAllModes() &&
        ((bits == 4 && caps.palette8Colour) || (bits == 8 && caps.palette2or4Bit))) {
        return std::make_unique<SDKChoiceListLongC>(kGreyOrPalette, Photometric::WhiteIsZero, ValueLists());
    }
    if (samples == SAMPLES_GREY && bits == 4 && caps.code34661Grey) return One(Photometric::WhiteIsZero);

    const ModesLeft left = ModesLeftBy(Owner());
    if (left.restricted) {
        std::vector<int32_t> photometrics;
        // Grey goes in first so that it is the default where both remain. If the limit leaves
        // nothing but palettes, Palette is the single value and the default.
        if (left.modes & MODE_MASK_BITONAL_AND_GREY) {
            photometrics.push_back(Photometric::WhiteIsZero);
            if (bits == 8 && caps.jpegGrey) photometrics.push_back(Photometric::BlackIsZero);
        }
        if (left.modes & MODE_MASK_PALETTES) photometrics.push_back(Photometric::Palette);
        return ListOrOne(photometrics, Photometric::WhiteIsZero, ValueLists());
    }
    return One(Photometric::WhiteIsZero);
}

int32_t PhotoMetricSuperC::DriverGetLong(int32_t index) {
    const SDKCapabilities& caps = Owner().Capabilities();
    const int32_t bits = HostValueOf(Owner(), ModelTag::BitsPerSample);
    const bool palette = GetLongCheck(index, true) == Photometric::Palette;
    // Has to agree with SamplesPerPixelSuperC, which also asks for colour when the host wants a
    // palette. The values returned are the model's own codes for a pixel class, not the host's
    // photometric values.
    if (HostValueOf(Owner(), ModelTag::SamplesPerPixel) == SAMPLES_COLOUR ||
        (bits >= 2 && PaletteFormatOffered(caps) && palette)) {
        return caps.PhotometricByClass[PIXEL_COLOUR];
    }
    if (bits >= 2) return caps.PhotometricByClass[PIXEL_GREY];
    return caps.PhotometricByClass[PIXEL_BITONAL];
}

std::unique_ptr<SDKChoiceBaseC> ScanBitsPerPixelSuperC::BuildChoice() {
    // From the stored values: this tag is what they are scanned with, not what they offer.
    const int32_t samples = Owner().Tag(ModelTag::SamplesPerPixel).UserGetLong(0);
    const int32_t bits = Owner().Tag(ModelTag::BitsPerSample).UserGetLong(0);
    const bool palette = Owner().Tag(ModelTag::PhotoMetric).UserGetLong(0) == Photometric::Palette;
    if (samples == SAMPLES_GREY && palette && bits == 8) {
        // An 8-bit palette is made of 2- or 4-bit colour.
        const SDKCapabilities& caps = Owner().Capabilities();
        std::vector<int32_t> depths;
        // With 2-bit colour and a listed depth of 4 the choice is {6, 12}; a model with neither
        // gets 8 * 3 = 24 below.
        if (caps.colour2Bit) depths.push_back(2 * SAMPLES_COLOUR);
        for (int32_t depth : caps.DepthLists[1]) {
            if (depth == 4) depths.push_back(4 * SAMPLES_COLOUR);
        }
        // The shallower depth is added first, so back() makes the deepest scan the default.
        if (!depths.empty()) return std::make_unique<SDKChoiceListLongC>(depths, depths.back(), ValueLists());
        // A model that offers neither makes the palette of full colour.
        return One(bits * SAMPLES_COLOUR);
    }
    if (samples == SAMPLES_GREY && palette && bits == 4) return One(SAMPLES_COLOUR);  // 1 bit per colour
    // Everything but palettes is scanned as the host sees it: 8 bits with 3 samples give 24, 1 bit
    // with 1 sample gives 1.
    return One(bits * samples);
}

// Dithering applies to bitonal images alone; for the other classes the host reads the localized
// word for no dithering from GetDisabledValue.
bool DitherSuperC::IsEnabled() { return Owner().IsPixelClass(PIXEL_BITONAL); }

std::unique_ptr<SDKChoiceBaseC> DitherSuperC::BuildChoice() {
    const std::vector<SDKAsciiChoiceItemC>& names = Owner().Capabilities().DitherNames;
    if (names.empty()) return std::make_unique<SDKChoiceOneAsciiC>(kNoDither);
    // The first name in the model's table is the default, so the table's order matters.
    return std::make_unique<SDKChoiceListAsciiC>(names, names.front().text, ValueLists());
}

std::string DitherSuperC::GetDisabledValue() { return LocalizeWord(Driver(), kNoDither); }

bool ColorReductMethodSuperC::IsEnabled() {
    return PalettesOffered(Owner().Capabilities()) &&
           HostValueOf(Owner(), ModelTag::PhotoMetric) == Photometric::Palette;
}

std::unique_ptr<SDKChoiceBaseC> ColorReductMethodSuperC::BuildChoice() {
    // Without the grey palette option there is a single method; with it the range runs from 2 to 3
    // and still defaults to 3.
    if (!(Owner().Capabilities().paletteOptions & PaletteOption::GreyPalette))
        return One(REDUCTION_FROM_DEPTH);
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(REDUCTION_OPTIMISED, 1),
                                             SDKRatC(REDUCTION_FROM_DEPTH, 1), SDKRatC(1, 1),
                                             SDKRatC(REDUCTION_FROM_DEPTH, 1), 1, ValueLists());
}

std::unique_ptr<SDKChoiceBaseC> ColorMapSuperC::BuildChoice() {
    // The channels lie one after another, red first: 3 * 16 = 48 values for a 4-bit palette, 3 *
    // 256 = 768 for an 8-bit one. UserGetLong splits its index by the same sizes.
    const int32_t length =
        (HostValueOf(Owner(), ModelTag::BitsPerSample) == 4 ? PALETTE_4_CHANNEL : PALETTE_8_CHANNEL) * CHANNELS;
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(COLOUR_MAP_MAXIMUM, 1), SDKRatC(1, 1),
                                             SDKRatC(0, 1), length, ValueLists());
}

int32_t ColorMapSuperC::UserGetLong(int32_t index) {
    const bool eightBit = HostValueOf(Owner(), ModelTag::BitsPerSample) != 4;
    const int32_t channelSize = eightBit ? PALETTE_8_CHANNEL : PALETTE_4_CHANNEL;
    // Also keeps `channel` within 0 to 2, which the stride table below depends on.
    if (index < 0 || index >= channelSize * CHANNELS) return 0;
    const int32_t channel = index / channelSize;  // 0 red, 1 green, 2 blue
    const int32_t entry = index % channelSize;
    if (eightBit) {
        // Entries past the cube are black.
        if (entry >= CUBE_COLOURS) return 0;
        static constexpr int32_t kLevelStride[CHANNELS] = {CUBE_LEVELS * CUBE_LEVELS, CUBE_LEVELS, 1};
        // Index 300 is green, entry 44. 44 is 1 * 36 + 1 * 6 + 2, so 44 / 6 = 7 and 7 % 6 gives
        // green level 1, which becomes 51; blue for the same entry is level 2, or 102.
        const int32_t level = (entry / kLevelStride[channel]) % CUBE_LEVELS;
        return level * CUBE_TOP_VALUE / (CUBE_LEVELS - 1);
    }
    if (entry >= PALETTE_4_COLOURS) return 0;
    const int32_t bit = 2 - channel;  // red is bit 2 of the colour index, blue bit 0
    // Entry 4 is binary 100, pure red: index 4 yields 65535, while indexes 20 and 36, the same
    // entry in green and blue, yield 0.
    return (entry >> bit) & 1 ? CHANNEL_FULL : 0;
}

// Compression and layout ------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> CompressionSuperC::GetCompressionChoice(int32_t row, int32_t leftOut) {
    std::vector<int32_t> codes;
    for (int32_t code : Owner().Capabilities().CompressionRows[static_cast<size_t>(row)]) {
        if (code != leftOut) codes.push_back(code);
    }
    return ListOrOne(codes, COMPRESSION_CODE_NONE, ValueLists());
}

std::unique_ptr<SDKChoiceBaseC> CompressionSuperC::BuildChoice() {
    // Filters and code readers work on uncompressed pages.
    if (LongOf(Owner(), ModelTag::FilterEnabled) != 0 || LongOf(Owner(), ModelTag::PatchcodeEnabled) != 0 ||
        LongOf(Owner(), ModelTag::BarcodeEnabled) != 0) {
        return One(COMPRESSION_CODE_NONE);
    }
    const SDKCapabilities& caps = Owner().Capabilities();
    const int32_t samples = HostValueOf(Owner(), ModelTag::SamplesPerPixel);
    const int32_t bits = HostValueOf(Owner(), ModelTag::BitsPerSample);
    // Reached when the driver has no turning to do, or the model's rotation mode is not 1. The
    // tests below go from special to general, and their order decides which code is dropped when
    // several would match.
    if (Owner().GetRelativeOrientation() == 1 || caps.rotationMode != 1) {
        const bool grey = samples == SAMPLES_GREY;
        if (grey && bits == 8) return GetCompressionChoice(PIXEL_GREY, COMPRESSION_CODE_JBIG);
        // JPEG is dropped at depths other than 8 bits per sample, here for grey and further down
        // for colour. Grey of 8 bits has already returned above and keeps it if the row has it.
        if (caps.jpeg && grey && bits != 8) {
            return GetCompressionChoice(bits == 1 ? PIXEL_BITONAL : PIXEL_GREY, COMPRESSION_CODE_JPEG);
        }
        // Depths of 2 to 7 bits get here only on models without the jpeg capability, as the test
        // above returns for the others.
        if (caps.code34661Grey && grey) {
            if (bits > 4) return GetCompressionChoice(PIXEL_GREY, COMPRESSION_CODE_JBIG);
            if (bits == 2 || bits == 3) return One(COMPRESSION_CODE_JBIG);
        }
        if (caps.jpeg && samples == SAMPLES_COLOUR && bits != 8)
            return GetCompressionChoice(PIXEL_COLOUR, COMPRESSION_CODE_JPEG);
        const int32_t row =
            samples == SAMPLES_COLOUR ? PIXEL_COLOUR : (bits == 1 ? PIXEL_BITONAL : PIXEL_GREY);
        // 0 drops nothing, which holds as long as no code in the rows is 0.
        return GetCompressionChoice(row, 0);
    }
    // The driver turns the image itself, and can code only what it turned.
    static constexpr int32_t kTurnedBitonal[] = {COMPRESSION_CODE_NONE, COMPRESSION_CODE_CCITT_G4};
    if (Owner().IsPixelClass(PIXEL_BITONAL) && caps.group4) {
        return std::make_unique<SDKChoiceListLongC>(kTurnedBitonal, COMPRESSION_CODE_NONE, ValueLists());
    }
    return One(COMPRESSION_CODE_NONE);
}

int32_t CompressionSuperC::DriverGetLong(int32_t index) {
    const int32_t rotationMode = Owner().Capabilities().rotationMode;
    // The host's choice goes to the scanner unchanged only if nothing is done to the page
    // afterwards: no image processing, and either no turning or a rotation mode of 0.
    if (!Owner().IsImageProcessingEnabled() && (Owner().GetRelativeOrientation() == 1 || rotationMode == 0)) {
        return GetLongCheck(index, true);
    }
    // The page is processed or turned after the scan: it is scanned uncompressed, or in
    // Group 4 where a bitonal page may be.
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    bool offersGroup4 = false;
    // Looks through what is really offered instead of the model's capabilities, so filters, code
    // readers and value lists that exclude Group 4 count here too.
    for (int32_t i = 0; choice && i < choice->GetCount(); ++i)
        offersGroup4 |= choice->GetLong(i) == COMPRESSION_CODE_CCITT_G4;
    // Group 4 codes bitonal images without loss, so the page can still be processed or turned
    // after it is decoded.
    if (offersGroup4 && Owner().IsPixelClass(PIXEL_BITONAL)) return COMPRESSION_CODE_CCITT_G4;
    return COMPRESSION_CODE_NONE;
}

uint16_t Group3OptionsSuperC::GetID() {
    const SDKCapabilities& caps = Owner().Capabilities();
    // The tag's number is replaced by 0 on a model that codes neither form of Group 3.
    return caps.group3OneD || caps.group3TwoD ? ModelLongTagC::GetID() : 0;
}

std::unique_ptr<SDKChoiceBaseC> Group3OptionsSuperC::BuildChoice() {
    static constexpr int32_t kOneOrTwoDimensional[] = {0, 1};
    constexpr int32_t TWO_DIMENSIONAL = 1;
    const SDKCapabilities& caps = Owner().Capabilities();
    if (caps.group3OneD && caps.group3TwoD) {
        return std::make_unique<SDKChoiceListLongC>(kOneOrTwoDimensional, 0, ValueLists());
    }
    // A model with just the two-dimensional form offers 1; one with just the one-dimensional form,
    // or neither, offers 0.
    return One(caps.group3TwoD ? TWO_DIMENSIONAL : 0);
}

// Tied to the compression the host chose, not the one the scanner is asked for, which may be none
// or Group 4 for the same page.
bool KFactorSuperC::IsEnabled() {
    return HostValueOf(Owner(), ModelTag::Compression) == COMPRESSION_CODE_CCITT_G3;
}

int32_t KFactorSuperC::GetDisabledValue() { return K_FACTOR_DISABLED; }

// Sample layout matters only with several samples per pixel, so a one-sample image reads as chunky
// through GetDisabledValue.
bool PlanarConfigurationSuperC::IsEnabled() {
    return HostValueOf(Owner(), ModelTag::SamplesPerPixel) == SAMPLES_COLOUR;
}

int32_t PlanarConfigurationSuperC::GetDisabledValue() { return PLANAR_CHUNKY; }

std::unique_ptr<SDKChoiceBaseC> PlanarConfigurationSuperC::BuildChoice() {
    return ListOrOne(Owner().Capabilities().PlanarList, PLANAR_CHUNKY, ValueLists());
}

int32_t PlanarConfigurationSuperC::DriverGetLong(int32_t index) {
    const int32_t planar = GetLongCheck(index, true);
    // With the flag clear, a host value of 1 goes out as 5000; other layouts, and chunky on a
    // model with the flag set, go out as they are.
    if (planar == PLANAR_CHUNKY && !Owner().Capabilities().planarFlag) return PLANAR_CHUNKY_FOR_SCANNER;
    return planar;
}

// The host is offered the one value 1, whatever order the model uses; DriverGetLong ignores it and
// gives the scanner the model's own fill order.
std::unique_ptr<SDKChoiceBaseC> FillOrderSuperC::BuildChoice() { return One(1); }

int32_t FillOrderSuperC::DriverGetLong(int32_t) { return Owner().Capabilities().fillOrder; }

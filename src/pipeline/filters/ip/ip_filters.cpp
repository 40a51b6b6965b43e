// The engine steps' filters: which step each runs and what it is given.

#include "pipeline/filters/ip/ip_filters.h"

#include <cstdio>

#include "pipeline/ip_manager.h"

using namespace image_engine;

namespace {

constexpr EngineStepKind BARCODE_DETECTION{CLSID_BarcodeReader2, IID_IBarcodeReader2, false};
constexpr EngineStepKind BORDER_REMOVAL{CLSID_BorderRemovalStep, IID_IBorderRemovalStep, false};
constexpr EngineStepKind DILATION{CLSID_DilationStep, IID_IDilationStep, true};
constexpr EngineStepKind EROSION{CLSID_ErosionStep, IID_IErosionStep, true};
constexpr EngineStepKind HALFTONE_REMOVAL{CLSID_HalftoneRemovalStep, IID_IHalftoneRemovalStep, false};
constexpr EngineStepKind HOLE_REMOVAL{CLSID_HoleRemovalStep, IID_IHoleRemovalStep, false};
constexpr EngineStepKind LINE_REMOVAL{CLSID_LineRemovalStep, IID_ILineRemovalStep, true};
constexpr EngineStepKind NOISE_REMOVAL{CLSID_NoiseRemovalStep, IID_INoiseRemovalStep, true};
constexpr EngineStepKind PATCHCODE_DETECTION{CLSID_PatchcodeReader, IID_IPatchcodeReader, false};
constexpr EngineStepKind SKELETON{CLSID_SkeletonStep, IID_ISkeletonStep, false};
constexpr EngineStepKind SMOOTHING{CLSID_SmoothingStep, IID_ISmoothingStep, true};

// The barcode reader's modes.
constexpr long BARCODE_MODE_STANDARD = 1;
constexpr long BARCODE_MODE_ENHANCED = 2;

// Smoothing's options word.
constexpr int32_t SMOOTHING_TRIM_FIRST = 0x1;
constexpr int32_t SMOOTHING_CORNER_BLACK = 0x2;
constexpr int32_t SMOOTHING_CORNER_WHITE = 0x4;

// The order here is the order in which SetParameters sends the modes to the step. A further mode
// flag reaches the step only once it is listed here as well.
constexpr uint8_t LINE_MODE_BITS[] = {
    CBinaryLineRemovalCustomFilter::MODE_REMOVE,
    CBinaryLineRemovalCustomFilter::MODE_REPAIR,
    CBinaryLineRemovalCustomFilter::MODE_RECONSTRUCT,
    CBinaryLineRemovalCustomFilter::MODE_REMOVE_FORM,
};

// Both halves go through uint32_t before they are joined, because a negative low word would
// otherwise be sign-extended and overwrite the high one. Low -1 with high 0 gives
// 0x00000000FFFFFFFF; the type mask's default of -1 and -1 gives 64 set bits.
int64_t Wide(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

// A size as the engine reads it when no text was given for it: a fraction of an inch.
std::string InchText(SDKRatC size) {
    // With 32-bit longs each number takes at most 11 characters, sign included, so the longest
    // text with slash, unit and terminator is 26 bytes and snprintf does not cut it. A size of
    // 1/400 becomes "1/400in".
    char text[48];
    std::snprintf(text, sizeof text, "%ld/%ldin", static_cast<long>(size.num), static_cast<long>(size.den));
    return text;
}

// A text handed to the engine as a variant; the text owns the string.
class TextVariant {
public:
    // VariantInit leaves the variant empty, so the type and the pointer are written after it. The
    // variant only borrows the string: calling VariantClear on it would free a BSTR that m_text
    // still holds.
    explicit TextVariant(const std::string& text) : m_text(text) {
        VariantInit(&m_variant);
        V_VT(&m_variant) = VT_BSTR;
        V_BSTR(&m_variant) = m_text.Get();
    }
    // The reference and the string behind it last as long as this object. The callers below use a
    // temporary inside the call's own expression, which keeps it alive until the engine call has
    // returned; a reference kept for a later statement would dangle.
    const VARIANT& Get() const { return m_variant; }

private:
    EngineText m_text;
    VARIANT m_variant;
};

}  // namespace

// Barcode and patch-code detection ---------------------------------------------------------

CBinaryBarcodeDetectionV2Filter::CBinaryBarcodeDetectionV2Filter(SDKDriverBaseC& driver)
    : CBinaryBarcodeDetectionBaseFilter(driver, BARCODE_DETECTION) {}

// Covers only the two 64-bit values. The decode, checksum and mode words keep what they had and
// are changed through Words().
void CBinaryBarcodeDetectionV2Filter::SetParameterWords(int32_t orientationLow, int32_t orientationHigh,
                                                        int32_t typeMaskLow, int32_t typeMaskHigh) {
    m_words.orientationLow = orientationLow;
    m_words.orientationHigh = orientationHigh;
    m_words.typeMaskLow = typeMaskLow;
    m_words.typeMaskHigh = typeMaskHigh;
}

// The static_cast checks nothing at run time, so the step passed in must really be the interface
// named in BARCODE_DETECTION. The same holds for the other SetParameters methods and their step
// kinds.
int32_t CBinaryBarcodeDetectionV2Filter::SetParameters(IDispatch* step) {
    auto* reader = static_cast<IBarcodeReader2*>(step);
    CheckEngine(reader->put_Orientation(Wide(m_words.orientationLow, m_words.orientationHigh)),
                StepInterfaceId());
    CheckEngine(reader->put_TypeMask(Wide(m_words.typeMaskLow, m_words.typeMaskHigh)), StepInterfaceId());
    CheckEngine(reader->put_DecodeSymbol(m_words.decodeSymbol), StepInterfaceId());
    CheckEngine(reader->put_UseChecksum(m_words.useChecksum), StepInterfaceId());
    // Any non-zero word selects the enhanced mode, not just 1.
    CheckEngine(reader->put_Mode(m_words.enhancedMode ? BARCODE_MODE_ENHANCED : BARCODE_MODE_STANDARD),
                StepInterfaceId());
    return 0;
}

CBinaryPatchcodeDetectionFilter::CBinaryPatchcodeDetectionFilter(SDKDriverBaseC& driver)
    : CGenericIPFilter(driver, PATCHCODE_DETECTION) {}

// Steps without parameters -----------------------------------------------------------------

CBinaryBorderRemovalFilter::CBinaryBorderRemovalFilter(SDKDriverBaseC& driver)
    : CGenericIPFilter(driver, BORDER_REMOVAL) {}
CBinaryHalftoneRemovalFilter::CBinaryHalftoneRemovalFilter(SDKDriverBaseC& driver)
    : CGenericIPFilter(driver, HALFTONE_REMOVAL) {}
CBinaryHoleRemovalFilter::CBinaryHoleRemovalFilter(SDKDriverBaseC& driver)
    : CGenericIPFilter(driver, HOLE_REMOVAL) {}
CBinarySkeletonFilter::CBinarySkeletonFilter(SDKDriverBaseC& driver) : CGenericIPFilter(driver, SKELETON) {}

// Dilation and erosion ---------------------------------------------------------------------

template <class Interface>
int32_t CMorphologyFilter<Interface>::SetParameters(IDispatch* step) {
    // Interface has to agree with the step kind that the derived filter's constructor passes:
    // IDilationStep goes with DILATION and IErosionStep with EROSION. The compiler does not check
    // that pairing.
    auto* morphology = static_cast<Interface*>(step);
    CheckEngine(morphology->put_Direction(m_words.diagonal), this->StepInterfaceId());
    CheckEngine(morphology->put_PassCount(m_words.passCount), this->StepInterfaceId());
    return 0;
}

// SetParameters is defined in this source file and the header declares both instantiations extern,
// so other sources link against these two. Another step interface needs a line here and one in the
// header.
template class CMorphologyFilter<IDilationStep>;
template class CMorphologyFilter<IErosionStep>;

CBinaryDilationCustomFilter::CBinaryDilationCustomFilter(SDKDriverBaseC& driver)
    : CBinaryDilationFilter(driver, DILATION) {}
CBinaryErosionCustomFilter::CBinaryErosionCustomFilter(SDKDriverBaseC& driver)
    : CBinaryErosionFilter(driver, EROSION) {}

// Smoothing --------------------------------------------------------------------------------

CBinarySmoothingCustomFilter::CBinarySmoothingCustomFilter(SDKDriverBaseC& driver)
    : CBinarySmoothingFilter(driver, SMOOTHING) {}

void CBinarySmoothingCustomFilter::SetParameterWords(int32_t trimFirst, int32_t cornerBlack,
                                                     int32_t cornerWhite) {
    m_trimFirst = trimFirst;
    m_cornerBlack = cornerBlack;
    m_cornerWhite = cornerWhite;
}

// Multiplying places a word on its bit only if the word is 0 or 1. All three at 1 give 4 + 2 + 1 =
// 7, and no black corners gives 5; a trim word of 2 would land on the black corner bit instead.
int32_t CBinarySmoothingCustomFilter::Options() const {
    return (m_cornerWhite * SMOOTHING_CORNER_WHITE) | (m_cornerBlack * SMOOTHING_CORNER_BLACK) |
           (m_trimFirst * SMOOTHING_TRIM_FIRST);
}

int32_t CBinarySmoothingCustomFilter::SetParameters(IDispatch* step) {
    CheckEngine(static_cast<ISmoothingStep*>(step)->put_Options(Options()), StepInterfaceId());
    return 0;
}

// Noise removal ----------------------------------------------------------------------------

CBinaryNoiseRemovalCustomFilter::CBinaryNoiseRemovalCustomFilter(SDKDriverBaseC& driver)
    : CBinaryNoiseRemovalFilter(driver, NOISE_REMOVAL),
      m_sizes{SDKRatC::Exact(1, 100), SDKRatC::Exact(1, 100), SDKRatC::Exact(1, 400)} {}

// Texts stored by SetText are left alone and still take precedence over these fractions when the
// step is set up.
void CBinaryNoiseRemovalCustomFilter::SetParameterWords(SDKRatC maxWidth, SDKRatC maxHeight,
                                                        SDKRatC minSeparation, uint16_t maxAreaPercent) {
    // The order must follow the Size enum, since SetParameters and Fraction index the array by it.
    m_sizes = {maxWidth, maxHeight, minSeparation};
    m_maxAreaPercent = maxAreaPercent;
}

// The length is counted in bytes: 31 are accepted, 32 are refused and the earlier text stays. An
// empty text is accepted and puts the fraction back in use. The size must be one of the three real
// ones, as SizeCount lies past the end of the array.
bool CBinaryNoiseRemovalCustomFilter::SetText(Size size, const std::string& text) {
    if (text.size() > MAX_TEXT_LENGTH) return false;
    m_texts[size] = text;
    return true;
}

int32_t CBinaryNoiseRemovalCustomFilter::SetParameters(IDispatch* step) {
    auto* noise = static_cast<INoiseRemovalStep*>(step);
    // A stored text goes to the engine as it stands, with no unit appended; only an empty one is
    // replaced by the fraction's text. The variant points into the object that is returned, which
    // is why each call below consumes the result within its own expression.
    const auto sizeText = [this](Size size) {
        return TextVariant(m_texts[size].empty() ? InchText(m_sizes[size]) : m_texts[size]);
    };
    CheckEngine(noise->put_MaxWidth(sizeText(MaxWidth).Get()), StepInterfaceId());
    CheckEngine(noise->put_MaxHeight(sizeText(MaxHeight).Get()), StepInterfaceId());
    CheckEngine(noise->put_MinSeparation(sizeText(MinSeparation).Get()), StepInterfaceId());
    CheckEngine(noise->put_MaxAreaPercent(static_cast<short>(m_maxAreaPercent)), StepInterfaceId());
    return 0;
}

// Line removal -----------------------------------------------------------------------------

CBinaryLineRemovalCustomFilter::CBinaryLineRemovalCustomFilter(SDKDriverBaseC& driver)
    : CBinaryLineRemovalFilter(driver, LINE_REMOVAL) {}

bool CBinaryLineRemovalCustomFilter::SetDirection(LineDirection direction, bool enable, bool straightLine,
                                                  SDKRatC minLength, SDKRatC maxGap, uint16_t curvature) {
    // The checks below look at these rebuilt fractions, not at the arguments, and read the sign
    // from the numerator.
    const SDKRatC length(minLength.num, minLength.den);
    const SDKRatC gap(maxGap.num, maxGap.den);
    // Everything is checked before anything is written, so a refused call leaves both the
    // direction and the curvature unchanged. A gap of 0 is allowed but a length of 0 is not;
    // curvature 99 passes and 100 does not.
    if (curvature > MAX_CURVATURE || length.num <= 0 || gap.num < 0) return false;
    LineDirectionSettings& settings = direction == LineDirection::Horizontal ? m_horizontal : m_vertical;
    settings = {enable, straightLine, length, gap};
    // The last accepted call decides for both directions: horizontal with 20 followed by vertical
    // with 40 leaves 40.
    m_curvature = curvature;
    return true;
}

const LineDirectionSettings& CBinaryLineRemovalCustomFilter::Direction(LineDirection direction) const {
    return direction == LineDirection::Horizontal ? m_horizontal : m_vertical;
}

int32_t CBinaryLineRemovalCustomFilter::SetParameters(IDispatch* step) {
    auto* line = static_cast<ILineRemovalStep*>(step);
    // One call is made per set bit, never one with the combined flags. The default, repair and
    // reconstruct (0x2 | 0x4), gives put_Mode(2) and then put_Mode(4). With no flag set there is
    // no call, and the step keeps the mode it already has.
    for (uint8_t bit : LINE_MODE_BITS) {
        if (m_modeFlags & bit) CheckEngine(line->put_Mode(bit), StepInterfaceId());
    }
    // A disabled direction still has its straightness, length and gap sent; only the enable value
    // tells the step to leave it out.
    CheckEngine(line->put_HorizontalEnable(m_horizontal.enable), StepInterfaceId());
    CheckEngine(line->put_HorizontalStraight(m_horizontal.straightLine), StepInterfaceId());
    CheckEngine(line->put_VerticalEnable(m_vertical.enable), StepInterfaceId());
    CheckEngine(line->put_VerticalStraight(m_vertical.straightLine), StepInterfaceId());
    // One direction after the other, its length before its gap.
    CheckEngine(line->put_HorizontalMinLength(TextVariant(InchText(m_horizontal.minLength)).Get()),
                StepInterfaceId());
    CheckEngine(line->put_HorizontalMaxGap(TextVariant(InchText(m_horizontal.maxGap)).Get()),
                StepInterfaceId());
    CheckEngine(line->put_VerticalMinLength(TextVariant(InchText(m_vertical.minLength)).Get()),
                StepInterfaceId());
    CheckEngine(line->put_VerticalMaxGap(TextVariant(InchText(m_vertical.maxGap)).Get()), StepInterfaceId());
    return 0;
}

// Groups -----------------------------------------------------------------------------------

namespace {

// What the two preparing filters of a group are asked to produce. No compression as 1 and
// white-is-zero as 0 are also the numbers TIFF uses.
constexpr int32_t UNCOMPRESSED = 1;
constexpr int32_t ONE_SAMPLE = 1;
constexpr int32_t ONE_BIT = 1;
constexpr int32_t WHITE_IS_ZERO = 0;

}  // namespace

template <class Step>
CBinaryStepFilterGroup<Step>::CBinaryStepFilterGroup(SDKDriverBaseC& driver) {
    AddFilter(std::make_unique<CCompressionFilter>(driver, UNCOMPRESSED));
    AddFilter(std::make_unique<CPixmFilter>(driver, ONE_SAMPLE, ONE_BIT, WHITE_IS_ZERO));
    // The plain pointer has to be taken before the move, because the unique_ptr is null
    // afterwards. The group's filter list owns the step, and m_pStep is just a typed way back to
    // it for StepFilter(), so it must not be deleted and is valid only while the list keeps the
    // step.
    auto step = std::make_unique<Step>(driver);
    m_pStep = step.get();
    AddFilter(std::move(step));
}

// The constructor is defined only in this source file, so this list has to match the extern
// template list in the header. A group for a new step needs a line in both, and its step class a
// constructor that takes just the driver.
template class CBinaryStepFilterGroup<CBinaryBarcodeDetectionV2Filter>;
template class CBinaryStepFilterGroup<CBinaryBorderRemovalFilter>;
template class CBinaryStepFilterGroup<CBinaryDilationCustomFilter>;
template class CBinaryStepFilterGroup<CBinaryErosionCustomFilter>;
template class CBinaryStepFilterGroup<CBinaryHalftoneRemovalFilter>;
template class CBinaryStepFilterGroup<CBinaryHoleRemovalFilter>;
template class CBinaryStepFilterGroup<CBinaryNoiseRemovalCustomFilter>;
template class CBinaryStepFilterGroup<CBinaryPatchcodeDetectionFilter>;
template class CBinaryStepFilterGroup<CBinarySkeletonFilter>;
template class CBinaryStepFilterGroup<CBinarySmoothingCustomFilter>;

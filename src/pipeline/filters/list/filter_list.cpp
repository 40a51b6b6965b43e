// The filter list: from a filter element's type and parameters to a filter of the manager.

#include "pipeline/filters/list/filter_list.h"

#include <windows.h>
#include <shlwapi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "pipeline/filters/ip/ip_filters.h"
#include "pipeline/filters/main_filter.h"

namespace K = FilterKeyword;

namespace {

// The room given for the pixmap pipe's answer to TagId::FilterListFolder.
constexpr uint16_t FILTER_LIST_FOLDER_SIZE = MAX_PATH;

// Base 10 is fixed, so a leading zero or 0x has no special meaning: "010" reads as 10 and "0x10"
// as 0.
constexpr int DECIMAL_BASE = 10;
constexpr int32_t DECIMAL_DENOMINATOR = 10000;  // a decimal fraction keeps four places

// Barcode types and orientations by the bits the barcode step reads them in.
struct FlagParameter {
    // Key under which the parameter map holds the value.
    int32_t id;
    int32_t bit;
    // Stands in for a parameter the file leaves out; nonzero sets the bit.
    int32_t defaultValue;
};
// The bits run 0x1, 0x4, 0x8 and on, with no entry for 0x2, so a bit cannot be worked out from the
// position in the table. All defaults are 0: a list that names no type gives the word 0.
constexpr FlagParameter BARCODE_TYPES[] = {
    {K::BarcodeInterleaved25, 0x1, 0}, {K::BarcodeCode128, 0x4, 0}, {K::BarcodeCodeABar, 0x8, 0},
    {K::BarcodeUPCA, 0x10, 0},         {K::BarcodeEAN8, 0x20, 0},   {K::BarcodeCode9of3, 0x40, 0},
    {K::BarcodeUPCE, 0x80, 0},         {K::BarcodeEAN13, 0x100, 0}, {K::BarcodeAddon2, 0x200, 0},
    {K::BarcodeAddon5, 0x400, 0},
};
constexpr FlagParameter BARCODE_ORIENTATIONS[] = {
    {K::BarcodeHorizontal, 0x1, 1},
    {K::BarcodeVertical, 0x2, 1},
    {K::BarcodeDiagonal, 0x4, 0},
};
// MakeLineRemoval narrows the word made from this table to 8 bits, so a mode added here must have
// its bit within 0xFF.
constexpr FlagParameter LINE_MODES[] = {
    {K::LineModeRemove, CBinaryLineRemovalCustomFilter::MODE_REMOVE, 0},
    {K::LineModeRepair, CBinaryLineRemovalCustomFilter::MODE_REPAIR, 0},
    {K::LineModeReconstruct, CBinaryLineRemovalCustomFilter::MODE_RECONSTRUCT, 0},
    {K::LineModeRemoveForm, CBinaryLineRemovalCustomFilter::MODE_REMOVE_FORM, 0},
};

// N is deduced from the table itself, so a new row is picked up without a count to keep in step.
template <size_t N>
int32_t FlagsOf(const FlagParameter (&flags)[N], const FilterParameterMap& parameters) {
    // With no orientation in the file, BARCODE_ORIENTATIONS gives 0x1 | 0x2 = 3. With vertical
    // written as "0" it gives 1, because a written value replaces the default.
    int32_t word = 0;
    for (const FlagParameter& flag : flags) {
        if (QDFilterAddHandler::GetLongParameter(flag.id, parameters, flag.defaultValue) != 0)
            word |= flag.bit;
    }
    return word;
}

// The high word of a 32-bit value widened with its sign.
int32_t SignWord(int32_t value) { return value < 0 ? -1 : 0; }

// The parameters of one direction of line removal, and their defaults.
struct LineDirectionParameters {
    LineDirection direction;
    // From here on the fields hold parameter ids, not values. The defaults are the same for both
    // directions and are given in MakeLineRemoval.
    int32_t enable;
    int32_t straightLine;
    int32_t minLength;
    int32_t maxGap;
    int32_t curvature;
};
constexpr LineDirectionParameters LINE_DIRECTIONS[] = {
    {LineDirection::Horizontal, K::LineHEnable, K::LineHStraightLine, K::LineHMinLength, K::LineHMaxGap,
     K::LineHCurvature},
    {LineDirection::Vertical, K::LineVEnable, K::LineVStraightLine, K::LineVMinLength, K::LineVMaxGap,
     K::LineVCurvature},
};
// Handed on as separate numerator and denominator, since GetRationalParameter takes its default in
// two parts.
constexpr SDKRatC LINE_MIN_LENGTH = SDKRatC::Exact(1, 2);
constexpr SDKRatC LINE_MAX_GAP = SDKRatC::Exact(1, 100);
constexpr int32_t LINE_CURVATURE = 33;

constexpr SDKRatC NOISE_MAX_SIZE = SDKRatC::Exact(1, 100);
constexpr SDKRatC NOISE_MIN_SEPARATION = SDKRatC::Exact(1, 400);
constexpr int32_t NOISE_MAX_AREA_PERCENT = 100;

using Reader = QDFilterAddHandler;

std::unique_ptr<CBaseFilter> MakeBarcodeDetection(SDKDriverBaseC& driver,
                                                  const FilterParameterMap& parameters) {
    auto group = std::make_unique<CBinaryBarcodeDetectionV2FilterGroup>(driver);
    // The reference points into the group, so it may be used only while the group lives; returning
    // the group passes on ownership of both.
    CBinaryBarcodeDetectionV2Filter& step = group->StepFilter();
    const int32_t orientation = FlagsOf(BARCODE_ORIENTATIONS, parameters);
    const int32_t types = FlagsOf(BARCODE_TYPES, parameters);
    // Both values go in as a low word followed by its high word. The bits in the two tables stay
    // far below the sign bit, so the high words come out as 0 here; SignWord matters once a table
    // uses bit 31.
    step.SetParameterWords(orientation, SignWord(orientation), types, SignWord(types));
    step.Words().decodeSymbol = Reader::GetLongParameter(K::BarcodeDecodeSymbol, parameters, 1);
    step.Words().enhancedMode = Reader::GetLongParameter(K::BarcodeModeEnhanced, parameters, 0);
    step.Words().useChecksum = Reader::GetLongParameter(K::BarcodeUseChecksum, parameters, 0);
    return group;
}

// Dilation and erosion: horizontal, vertical, diagonal and pass count, in that order.
template <class Group>
std::unique_ptr<CBaseFilter> MakeMorphology(SDKDriverBaseC& driver, const FilterParameterMap& parameters,
                                            const int32_t (&ids)[4]) {
    // The ids array is taken as a reference to exactly four elements, so a table of another length
    // does not compile. The position of an id also picks its default: horizontal 1, vertical 1,
    // diagonal 0, one pass. Swapping two entries of a table would therefore swap their defaults as
    // well.
    auto group = std::make_unique<Group>(driver);
    group->SetParameterWords(
        Reader::GetLongParameter(ids[0], parameters, 1), Reader::GetLongParameter(ids[1], parameters, 1),
        Reader::GetLongParameter(ids[2], parameters, 0), Reader::GetLongParameter(ids[3], parameters, 1));
    return group;
}
constexpr int32_t DILATION_PARAMETERS[] = {K::DilationHorizontal, K::DilationVertical, K::DilationDiagonal,
                                           K::DilationPassCount};
constexpr int32_t EROSION_PARAMETERS[] = {K::ErosionHorizontal, K::ErosionVertical, K::ErosionDiagonal,
                                          K::ErosionPassCount};

// Builds a single filter rather than a group. The mode flags are set once for the whole filter,
// then the loop sets horizontal and vertical in turn from their own parameter ids. A direction the
// file says nothing about is enabled, with straight lines on, a minimum length of 1/2, a maximum
// gap of 1/100 and a curvature of 33.
std::unique_ptr<CBaseFilter> MakeLineRemoval(SDKDriverBaseC& driver, const FilterParameterMap& parameters) {
    auto filter = std::make_unique<CBinaryLineRemovalCustomFilter>(driver);
    filter->SetModeFlags(static_cast<uint8_t>(FlagsOf(LINE_MODES, parameters)));
    for (const LineDirectionParameters& line : LINE_DIRECTIONS) {
        // A direction the step refuses keeps the values it had.
        filter->SetDirection(
            line.direction, Reader::GetLongParameter(line.enable, parameters, 1) != 0,
            Reader::GetLongParameter(line.straightLine, parameters, 1) != 0,
            Reader::GetRationalParameter(line.minLength, parameters, LINE_MIN_LENGTH.num,
                                         LINE_MIN_LENGTH.den),
            Reader::GetRationalParameter(line.maxGap, parameters, LINE_MAX_GAP.num, LINE_MAX_GAP.den),
            static_cast<uint16_t>(Reader::GetLongParameter(line.curvature, parameters, LINE_CURVATURE)));
    }
    return filter;
}

std::unique_ptr<CBaseFilter> MakeNoiseRemoval(SDKDriverBaseC& driver, const FilterParameterMap& parameters) {
    using Noise = CBinaryNoiseRemovalCustomFilter;
    auto group = std::make_unique<CBinaryNoiseRemovalFilterGroup>(driver);
    Noise& step = group->StepFilter();
    // The three sizes are stored twice, here as fractions and below as text. A width written as
    // "0.25" is stored as 1/4 and as the text "0.25"; without one the fraction is 1/100 and the
    // text is empty.
    step.SetParameterWords(
        Reader::GetRationalParameter(K::NoiseMaxWidth, parameters, NOISE_MAX_SIZE.num, NOISE_MAX_SIZE.den),
        Reader::GetRationalParameter(K::NoiseMaxHeight, parameters, NOISE_MAX_SIZE.num, NOISE_MAX_SIZE.den),
        Reader::GetRationalParameter(K::NoiseMinSeparation, parameters, NOISE_MIN_SEPARATION.num,
                                     NOISE_MIN_SEPARATION.den),
        static_cast<uint16_t>(
            Reader::GetLongParameter(K::NoiseMaxAreaPercent, parameters, NOISE_MAX_AREA_PERCENT)));
    // A size given in the file reaches the engine as written; one left out is made from its
    // fraction when the step is configured.
    step.SetText(Noise::MaxWidth, Reader::GetTextParameter(K::NoiseMaxWidth, parameters));
    // No default text is passed, so an empty string marks a size the file left out. Passing the
    // default here would make it look like a written value.
    step.SetText(Noise::MaxHeight, Reader::GetTextParameter(K::NoiseMaxHeight, parameters));
    step.SetText(Noise::MinSeparation, Reader::GetTextParameter(K::NoiseMinSeparation, parameters));
    return group;
}

std::unique_ptr<CBaseFilter> MakeSmoothing(SDKDriverBaseC& driver, const FilterParameterMap& parameters) {
    auto group = std::make_unique<CBinarySmoothingFilterGroup>(driver);
    group->SetParameterWords(Reader::GetLongParameter(K::SmoothingTrimFirst, parameters, 1),
                             Reader::GetLongParameter(K::SmoothingCornerBlack, parameters, 1),
                             Reader::GetLongParameter(K::SmoothingCornerWhite, parameters, 1));
    return group;
}

// Picks the builder by element type. The types built right in the switch ignore the parameter map,
// so parameters given for them have no effect. Null means the type is unknown, and HandleFilter
// relies on that to add nothing.
std::unique_ptr<CBaseFilter> MakeFilter(SDKDriverBaseC& driver, int32_t type,
                                        const FilterParameterMap& parameters) {
    switch (type) {
        case K::BarcodeDetection:
            return MakeBarcodeDetection(driver, parameters);
        case K::BorderRemoval:
            return std::make_unique<CBinaryBorderRemovalFilterGroup>(driver);
        case K::Dilation:
            return MakeMorphology<CBinaryDilationFilterGroup>(driver, parameters, DILATION_PARAMETERS);
        case K::Erosion:
            return MakeMorphology<CBinaryErosionFilterGroup>(driver, parameters, EROSION_PARAMETERS);
        case K::HalftoneRemoval:
            return std::make_unique<CBinaryHalftoneRemovalFilterGroup>(driver);
        case K::HoleRemoval:
            return std::make_unique<CBinaryHoleRemovalFilterGroup>(driver);
        case K::InvertImage:
            // Made without the driver, unlike the other filters here.
            return std::make_unique<CInvertFilter>();
        case K::LineRemoval:
            return MakeLineRemoval(driver, parameters);
        case K::NoiseRemoval:
            return MakeNoiseRemoval(driver, parameters);
        case K::PatchcodeDetection:
            return std::make_unique<CBinaryPatchcodeDetectionFilterGroup>(driver);
        case K::Skeleton:
            return std::make_unique<CBinarySkeletonFilterGroup>(driver);
        case K::Smoothing:
            return MakeSmoothing(driver, parameters);
        default:
            return nullptr;
    }
}

// The four decimal places of a number, rounded down, in 32 bits as a C conversion of the 64-bit
// value leaves them; a number beyond 64 bits keeps none.
int32_t DecimalNumerator(double value) {
    // A power of two, so the double holds it exactly and the comparison below is not blurred by
    // rounding.
    constexpr double LIMIT = 9.2233720368547758e18;  // 2^63
    // Floor rounds towards minus infinity, not towards zero: 0.00019 gives 1, but -0.00019 gives
    // -2.
    const double scaled = std::floor(value * DECIMAL_DENOMINATOR);
    // The range is tested before the cast because converting a double that does not fit in 64 bits
    // is undefined. The negated form also catches NaN, for which both comparisons are false.
    if (!(scaled > -LIMIT && scaled < LIMIT)) return 0;
    // The step through unsigned keeps the low 32 bits. Values up to 214748.3647 come through
    // unchanged as 2147483647; 300000.5 scales to 3000005000, which is left as -1294962296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(scaled))));
}

std::string LastErrorText() {
    char text[512] = "";
    // No arguments are passed for the message, so inserts such as %1 must be ignored instead of
    // filled in. A length of 0 means no text was produced, and the caller then gets an empty
    // string.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    return length ? std::string(text, length) : std::string();
}

}  // namespace

int32_t QDFilterAddHandler::HandleFilter(SDKDriverBaseC& driver, int32_t type,
                                         const FilterParameterMap& parameters) {
    // The filter is complete, with its parameters written, before the driver sees it. Ownership
    // then moves to the driver, and the answer is whatever AddFilter gives; an unknown type
    // answers 0.
    std::unique_ptr<CBaseFilter> filter = MakeFilter(driver, type, parameters);
    if (!filter) return 0;
    return driver.AddFilter(std::move(filter));
}

int32_t QDFilterAddHandler::GetLongParameter(int32_t id, const FilterParameterMap& parameters,
                                             int32_t defaultValue) {
    const auto found = parameters.find(id);
    if (found == parameters.end()) return defaultValue;
    // The default covers a missing parameter, not an unreadable one: a parameter with default 1
    // and the text "yes" reads as 0, which switches it off. Numbers too large for a long are
    // clamped by strtol, on Windows to 2147483647.
    return static_cast<int32_t>(std::strtol(found->second.c_str(), nullptr, DECIMAL_BASE));
}

SDKRatC QDFilterAddHandler::GetRationalParameter(int32_t id, const FilterParameterMap& parameters,
                                                 int32_t defaultNumerator, int32_t defaultDenominator) {
    const auto found = parameters.find(id);
    if (found == parameters.end()) return SDKRatC(defaultNumerator, defaultDenominator);
    // As with the integers, a parameter that is present is parsed whatever its text, and the
    // default plays no part.
    return ParseRational(found->second.c_str());
}

std::string QDFilterAddHandler::GetTextParameter(int32_t id, const FilterParameterMap& parameters,
                                                 const std::string& defaultText) {
    const auto found = parameters.find(id);
    return found == parameters.end() ? defaultText : found->second;
}

SDKRatC ParseRational(const char* text) {
    // The slash is looked for first, so it decides even when there is a point as well: "1/2.5"
    // reads as 1 over 2, each side stopping at its first character that is no digit. The text must
    // not be null, as strchr reads it at once.
    if (const char* slash = std::strchr(text, '/')) {
        const auto numerator = static_cast<int32_t>(std::strtol(text, nullptr, DECIMAL_BASE));
        const auto denominator = static_cast<int32_t>(std::strtol(slash + 1, nullptr, DECIMAL_BASE));
        return SDKRatC(numerator, denominator);
    }
    // "0.25" becomes 2500 over 10000, which reduces to 1/4. Without this test the integer branch
    // would read it as 0.
    if (std::strchr(text, '.'))
        return SDKRatC(DecimalNumerator(std::strtod(text, nullptr)), DECIMAL_DENOMINATOR);
    return SDKRatC::Exact(static_cast<int32_t>(std::strtol(text, nullptr, DECIMAL_BASE)), 1);
}

int32_t ParseFilterList(SDKDriverBaseC& driver, const char* path, IQDFilterHandler& handler) {
    CFilterContentHandler content(driver, handler);
    // Filters are added while the parse runs, through the handler's calls to the driver, so a
    // failure here does not undo them. The answer is 0 either way, and the log is where a failure
    // shows.
    if (FAILED(content.Parse(path, nullptr))) {
        SDKPrintMask(LogMask::FILT_THRD, "Error processing %s: %s", path, LastErrorText().c_str());
    }
    return 0;
}

void SDKDriverBaseC::LoadFilterList() {
    // Without an open pipe, or without a folder, there is no list to read: the current folder
    // is nobody's choice.
    if (!m_pixmPipe.entry) return;
    // Starts out empty, so a request that writes nothing is caught by the test for an empty folder
    // below. The pipe's own answer is not looked at.
    char folder[FILTER_LIST_FOLDER_SIZE] = "";
    // The room for the answer travels in the high 16 bits, above the tag id: MAX_PATH is 260, or
    // 0x104, which adds 0x01040000.
    const int32_t request = TagId::FilterListFolder | (static_cast<int32_t>(FILTER_LIST_FOLDER_SIZE) << 16);
    m_pixmPipe.entry(m_pixmPipe.handle, PIX_TAG_GET_ASCII, request, ValueOf(folder));
    // Ends the text even if the answer filled the whole buffer; the copy below depends on a
    // terminator.
    folder[FILTER_LIST_FOLDER_SIZE - 1] = '\0';
    if (folder[0] == '\0') return;
    char path[MAX_PATH];
    // Both buffers hold MAX_PATH characters, so the copy fits, and PathAppendA expects a buffer of
    // that size. It fails if the joined path would be too long, and then no list is loaded.
    std::strcpy(path, folder);
    if (!PathAppendA(path, FILTER_LIST_FILE)) return;

    // Success includes S_FALSE, the answer on a thread that is already in COM, and that call needs
    // its CoUninitialize too. If COM is already running in another mode the call fails; the parse
    // still goes ahead, and nothing is undone afterwards.
    const HRESULT com = CoInitialize(nullptr);
    // Runs when the method is left, after ParseFilterList has destroyed its content handler, so
    // COM is left only once the parse is over.
    ScopeExit leaveCom([com] {
        if (SUCCEEDED(com)) CoUninitialize();
    });
    QDFilterAddHandler handler;
    ParseFilterList(*this, path, handler);
}

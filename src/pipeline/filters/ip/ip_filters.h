#pragma once
// The engine steps as filters, each with the parameters the filter list gives it, and the
// groups that hand a step an uncompressed bitonal page.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/values.h"
#include "pipeline/filters/filter_group.h"
#include "pipeline/filters/ip/generic_ip_filter.h"

// Barcode detection ------------------------------------------------------------------------

class CBinaryBarcodeDetectionBaseFilter : public CGenericIPFilter {
public:
    using CGenericIPFilter::CGenericIPFilter;
};

class CBinaryBarcodeDetectionV2Filter : public CBinaryBarcodeDetectionBaseFilter {
public:
    // The orientation and the type mask are 64-bit values, each in two words, low word first.
    struct Parameters {
        int32_t orientationLow = 1;  // 1 horizontal, 2 vertical, 4 diagonal
        int32_t orientationHigh = 0;
        int32_t typeMaskLow = -1;  // every type
        int32_t typeMaskHigh = -1;
        int32_t decodeSymbol = 1;
        int32_t useChecksum = 0;
        int32_t enhancedMode = 0;
    };

    explicit CBinaryBarcodeDetectionV2Filter(SDKDriverBaseC& driver);
    void SetParameterWords(int32_t orientationLow, int32_t orientationHigh, int32_t typeMaskLow,
                           int32_t typeMaskHigh);
    Parameters& Words() { return m_words; }

    int32_t SetParameters(IDispatch* step) override;
    // Each barcode found becomes its type, text and position tags and a barcode-ready notice.
    int32_t ReadResults(image_engine::IEngineImage& result) override;

private:
    Parameters m_words;
};

// Patch-code detection: each patch code found becomes its type and text and a ready notice.
class CBinaryPatchcodeDetectionFilter : public CGenericIPFilter {
public:
    explicit CBinaryPatchcodeDetectionFilter(SDKDriverBaseC& driver);
    int32_t ReadResults(image_engine::IEngineImage& result) override;
};

// Steps without parameters -----------------------------------------------------------------

class CBinaryBorderRemovalFilter : public CGenericIPFilter {
public:
    explicit CBinaryBorderRemovalFilter(SDKDriverBaseC& driver);
};

class CBinaryHalftoneRemovalFilter : public CGenericIPFilter {
public:
    explicit CBinaryHalftoneRemovalFilter(SDKDriverBaseC& driver);
};

class CBinaryHoleRemovalFilter : public CGenericIPFilter {
public:
    explicit CBinaryHoleRemovalFilter(SDKDriverBaseC& driver);
};

class CBinarySkeletonFilter : public CGenericIPFilter {
public:
    explicit CBinarySkeletonFilter(SDKDriverBaseC& driver);
};

// Dilation and erosion ---------------------------------------------------------------------

struct MorphologyParameters {
    int32_t horizontal = 1;
    int32_t vertical = 1;
    int32_t diagonal = 0;
    int32_t passCount = 1;
};

// Dilation and erosion take the same parameters, each through its own step interface.
template <class Interface>
class CMorphologyFilter : public CGenericIPFilter {
public:
    using CGenericIPFilter::CGenericIPFilter;
    void SetParameterWords(int32_t horizontal, int32_t vertical, int32_t diagonal, int32_t passCount) {
        m_words = {horizontal, vertical, diagonal, passCount};
    }
    const MorphologyParameters& Words() const { return m_words; }
    int32_t SetParameters(IDispatch* step) override;

private:
    MorphologyParameters m_words;
};

class CBinaryDilationFilter : public CMorphologyFilter<image_engine::IDilationStep> {
public:
    using CMorphologyFilter::CMorphologyFilter;
};

class CBinaryDilationCustomFilter : public CBinaryDilationFilter {
public:
    explicit CBinaryDilationCustomFilter(SDKDriverBaseC& driver);
};

class CBinaryErosionFilter : public CMorphologyFilter<image_engine::IErosionStep> {
public:
    using CMorphologyFilter::CMorphologyFilter;
};

class CBinaryErosionCustomFilter : public CBinaryErosionFilter {
public:
    explicit CBinaryErosionCustomFilter(SDKDriverBaseC& driver);
};

extern template class CMorphologyFilter<image_engine::IDilationStep>;
extern template class CMorphologyFilter<image_engine::IErosionStep>;

// Smoothing --------------------------------------------------------------------------------

class CBinarySmoothingFilter : public CGenericIPFilter {
public:
    using CGenericIPFilter::CGenericIPFilter;
};

class CBinarySmoothingCustomFilter : public CBinarySmoothingFilter {
public:
    explicit CBinarySmoothingCustomFilter(SDKDriverBaseC& driver);
    void SetParameterWords(int32_t trimFirst, int32_t cornerBlack, int32_t cornerWhite);
    // The options word the step is given: trim first 1, black corners 2, white corners 4.
    int32_t Options() const;
    int32_t SetParameters(IDispatch* step) override;

private:
    int32_t m_trimFirst = 1;
    int32_t m_cornerBlack = 1;
    int32_t m_cornerWhite = 1;
};

// Noise removal ----------------------------------------------------------------------------

class CBinaryNoiseRemovalFilter : public CGenericIPFilter {
public:
    using CGenericIPFilter::CGenericIPFilter;
};

class CBinaryNoiseRemovalCustomFilter : public CBinaryNoiseRemovalFilter {
public:
    // The three sizes, each a fraction of an inch, in the order their texts are given.
    enum Size : size_t { MaxWidth = 0, MaxHeight = 1, MinSeparation = 2, SizeCount = 3 };
    // A text longer than this is not stored.
    static constexpr size_t MAX_TEXT_LENGTH = 31;

    explicit CBinaryNoiseRemovalCustomFilter(SDKDriverBaseC& driver);
    void SetParameterWords(SDKRatC maxWidth, SDKRatC maxHeight, SDKRatC minSeparation,
                           uint16_t maxAreaPercent);
    // The text the step is given for a size instead of one made from its fraction; false, and
    // nothing stored, for a text that is too long.
    bool SetText(Size size, const std::string& text);
    SDKRatC Fraction(Size size) const { return m_sizes[size]; }
    const std::string& Text(Size size) const { return m_texts[size]; }
    uint16_t MaxAreaPercent() const { return m_maxAreaPercent; }
    int32_t SetParameters(IDispatch* step) override;

private:
    std::array<SDKRatC, SizeCount> m_sizes;
    std::array<std::string, SizeCount> m_texts;
    uint16_t m_maxAreaPercent = 100;
};

// Line removal -----------------------------------------------------------------------------

enum class LineDirection { Horizontal, Vertical };

struct LineDirectionSettings {
    bool enable = true;
    bool straightLine = true;
    SDKRatC minLength = SDKRatC::Exact(1, 2);  // inch
    SDKRatC maxGap = SDKRatC::Exact(1, 100);
};

class CBinaryLineRemovalFilter : public CGenericIPFilter {
public:
    using CGenericIPFilter::CGenericIPFilter;
};

class CBinaryLineRemovalCustomFilter : public CBinaryLineRemovalFilter {
public:
    // Mode flags: each set bit is given to the step on its own.
    static constexpr uint8_t MODE_REMOVE = 0x1;
    static constexpr uint8_t MODE_REPAIR = 0x2;
    static constexpr uint8_t MODE_RECONSTRUCT = 0x4;
    static constexpr uint8_t MODE_REMOVE_FORM = 0x8;
    static constexpr uint16_t MAX_CURVATURE = 99;

    explicit CBinaryLineRemovalCustomFilter(SDKDriverBaseC& driver);
    void SetModeFlags(uint8_t flags) { m_modeFlags = flags; }
    // Sets one direction and the curvature, which both directions share. Refused (false, nothing
    // stored) for a curvature above 99, a minimum length that is not positive or a negative gap;
    // the fractions are stored reduced.
    bool SetDirection(LineDirection direction, bool enable, bool straightLine, SDKRatC minLength,
                      SDKRatC maxGap, uint16_t curvature);
    uint8_t ModeFlags() const { return m_modeFlags; }
    const LineDirectionSettings& Direction(LineDirection direction) const;
    uint16_t Curvature() const { return m_curvature; }
    int32_t SetParameters(IDispatch* step) override;

private:
    uint8_t m_modeFlags = MODE_REPAIR | MODE_RECONSTRUCT;
    uint16_t m_curvature = 33;
    LineDirectionSettings m_horizontal;
    LineDirectionSettings m_vertical;
};

// Groups -----------------------------------------------------------------------------------
// Each hands its step an uncompressed bitonal page: a decompressing filter, a filter that makes
// the page one bit of one sample, then the step. The filter list sets the step's parameters
// through the group.

template <class Step>
class CBinaryStepFilterGroup : public CFilterGrouper {
public:
    explicit CBinaryStepFilterGroup(SDKDriverBaseC& driver);
    Step& StepFilter() { return *m_pStep; }

private:
    Step* m_pStep;
};

class CBinaryBarcodeDetectionV2FilterGroup : public CBinaryStepFilterGroup<CBinaryBarcodeDetectionV2Filter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinaryBorderRemovalFilterGroup : public CBinaryStepFilterGroup<CBinaryBorderRemovalFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
// Dilation and erosion groups set their step's parameters themselves.
template <class Step>
class CMorphologyFilterGroup : public CBinaryStepFilterGroup<Step> {
public:
    using CBinaryStepFilterGroup<Step>::CBinaryStepFilterGroup;
    void SetParameterWords(int32_t horizontal, int32_t vertical, int32_t diagonal, int32_t passCount) {
        this->StepFilter().SetParameterWords(horizontal, vertical, diagonal, passCount);
    }
};
class CBinaryDilationFilterGroup : public CMorphologyFilterGroup<CBinaryDilationCustomFilter> {
public:
    using CMorphologyFilterGroup::CMorphologyFilterGroup;
};
class CBinaryErosionFilterGroup : public CMorphologyFilterGroup<CBinaryErosionCustomFilter> {
public:
    using CMorphologyFilterGroup::CMorphologyFilterGroup;
};
class CBinaryHalftoneRemovalFilterGroup : public CBinaryStepFilterGroup<CBinaryHalftoneRemovalFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinaryHoleRemovalFilterGroup : public CBinaryStepFilterGroup<CBinaryHoleRemovalFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinaryNoiseRemovalFilterGroup : public CBinaryStepFilterGroup<CBinaryNoiseRemovalCustomFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinaryPatchcodeDetectionFilterGroup : public CBinaryStepFilterGroup<CBinaryPatchcodeDetectionFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinarySkeletonFilterGroup : public CBinaryStepFilterGroup<CBinarySkeletonFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
};
class CBinarySmoothingFilterGroup : public CBinaryStepFilterGroup<CBinarySmoothingCustomFilter> {
public:
    using CBinaryStepFilterGroup::CBinaryStepFilterGroup;
    void SetParameterWords(int32_t trimFirst, int32_t cornerBlack, int32_t cornerWhite) {
        StepFilter().SetParameterWords(trimFirst, cornerBlack, cornerWhite);
    }
};

extern template class CBinaryStepFilterGroup<CBinaryBarcodeDetectionV2Filter>;
extern template class CBinaryStepFilterGroup<CBinaryBorderRemovalFilter>;
extern template class CBinaryStepFilterGroup<CBinaryDilationCustomFilter>;
extern template class CBinaryStepFilterGroup<CBinaryErosionCustomFilter>;
extern template class CBinaryStepFilterGroup<CBinaryHalftoneRemovalFilter>;
extern template class CBinaryStepFilterGroup<CBinaryHoleRemovalFilter>;
extern template class CBinaryStepFilterGroup<CBinaryNoiseRemovalCustomFilter>;
extern template class CBinaryStepFilterGroup<CBinaryPatchcodeDetectionFilter>;
extern template class CBinaryStepFilterGroup<CBinarySkeletonFilter>;
extern template class CBinaryStepFilterGroup<CBinarySmoothingCustomFilter>;

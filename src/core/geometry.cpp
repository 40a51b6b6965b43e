// Scan geometry: from the window the host describes in inches, at a resolution and in an
// orientation, to the whole pixels aligned to granules that the scanner takes, within the
// limits of the model's configuration.
//
// Orientations are 1 to 4: an odd value is upright or upside down, an even value a quarter
// turn. Whether an axis runs across the scan line follows from the axis and the two
// orientations together, so the parity of (axis + ScanOrientation + DataOrientation) recurs.

#include <algorithm>
#include <cstdint>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/tags/toolkit/page_size_tag.h"

namespace {

// A page fits sideways when its length is within 105% of the widest page the scanner takes.
const SDKRatC kSidewaysTolerance(105, 100);

// Orientation modes of the model's configuration: which axis runs across the scan line.
constexpr int32_t ORIENTATION_MODE_HORIZONTAL_ACROSS = 0;
constexpr int32_t ORIENTATION_MODE_FOLLOWS_ORIENTATION = 1;
// The rotation mode in which the scanner takes offset and extent on the host's axes.
constexpr int32_t ROTATION_MODE_HOST_AXES = 1;

// Indexes of the granule pairs.
constexpr int32_t GRANULE_ACROSS = 0;
constexpr int32_t GRANULE_ALONG = 1;

constexpr int32_t BITS_PER_BYTE = 8;

int32_t AxisBit(int32_t axis) { return axis != GEOMETRY_VERTICAL ? 1 : 0; }
bool IsOdd(int32_t value) { return (value & 1) != 0; }

int32_t RoundUpTo(int32_t value, int32_t granule) { return granule * ((value + granule - 1) / granule); }
int32_t RoundDownTo(int32_t value, int32_t granule) { return granule * (value / granule); }

// The pixels of a length in inches at a resolution, truncated or rounded up.
int32_t PixelsOf(SDKRatC inches, SDKRatC resolution) {
    return SDKRatC::Multiply(inches, resolution).Truncate();
}
int32_t PixelsRoundedUp(SDKRatC inches, SDKRatC resolution) {
    const SDKRatC pixels = SDKRatC::Multiply(inches, resolution);
    return static_cast<int32_t>((int64_t{pixels.num} + pixels.den - 1) / pixels.den);
}

SDKRatC Larger(SDKRatC a, SDKRatC b) { return a.Compare(b) >= 0 ? a : b; }

// A granule from the model's table: pixels when positive, bytes when negative, which become
// pixels at the current depth. A table without the key gives 1, and 0 counts as 1 too, so that
// no alignment ever divides by it.
template <class BitsPerPixel>
int32_t GranulePixels(int32_t value, BitsPerPixel bitsPerPixel) {
    if (value >= 1) return value;
    if (value == 0) return 1;
    return std::max(1, (-value * BITS_PER_BYTE) / std::max(1, bitsPerPixel()));
}

int32_t PairIndex(int32_t index) { return index == GRANULE_ACROSS ? GRANULE_ACROSS : GRANULE_ALONG; }

int32_t OrientationOf(SDKTagBaseC* tag) { return tag ? tag->GetLong(0) : 1; }

// A tag the geometry cannot do without.
SDKTagBaseC& Needed(SDKTagBaseC* tag) {
    if (!tag) Raise(PIX_ERR_NOTAG);
    return *tag;
}

}  // namespace

const SDKDriverBaseC::GeometryTags& SDKDriverBaseC::Geometry() {
    GeometryTags& tags = m_geometryTags;
    if (!tags.resolved) {
        tags.xResolution = FindTagByName("XResolution");
        tags.yResolution = FindTagByName("YResolution");
        tags.scanOrientation = FindTagByName("ScanOrientation");
        tags.dataOrientation = FindTagByName("DataOrientation");
        tags.bitsPerSample = FindTagByName("BitsPerSample");
        tags.pageSize = FindTagByName("PageSize");
        tags.xPositionInch = FindTagByName("XPositionInch");
        tags.yPositionInch = FindTagByName("YPositionInch");
        tags.imageWidthInch = FindTagByName("ImageWidthInch");
        tags.imageLengthInch = FindTagByName("ImageLengthInch");
        tags.resolved = true;
    }
    return tags;
}

SDKRatC SDKDriverBaseC::GetMinWidthInches() { return m_caps.WindowLimits.minWidth; }

SDKRatC SDKDriverBaseC::GetMinLengthInches() { return m_caps.WindowLimits.minLength; }

bool SDKDriverBaseC::PageFitsSideways() {
    SDKTagBaseC& pageSize = Needed(Geometry().pageSize);
    if (!pageSize.IsEnabled()) return false;
    const SDKRatC length = UnpackInches(LookUpChosenPage(pageSize).length);
    const SDKRatC limit = SDKRatC::Multiply(m_caps.WindowLimits.maxWidth, kSidewaysTolerance);
    return length.Compare(limit) <= 0;
}

int32_t SDKDriverBaseC::GetBitsPerPixelRounded() {
    const int32_t bits = Needed(Geometry().bitsPerSample).GetLong(0);
    if (bits == 3) return 4;
    if (bits >= 9) return 16;
    if (bits < 5) return bits;
    return 8;
}

int32_t SDKDriverBaseC::GetOffsetGranule(int32_t index) {
    return GranulePixels(m_caps.OffsetGranules[PairIndex(index)],
                         [this] { return GetBitsPerPixelRounded(); });
}

int32_t SDKDriverBaseC::GetWidthGranule(int32_t index) {
    return GranulePixels(m_caps.WidthGranules[PairIndex(index)], [this] { return GetBitsPerPixelRounded(); });
}

WindowExtentLimits SDKDriverBaseC::GetPageExtentLimits(int32_t axis) {
    const GeometryTags& tags = Geometry();
    const WindowLimitSet& limits = m_caps.WindowLimits;
    const int32_t scan = OrientationOf(tags.scanOrientation);
    const int32_t data = OrientationOf(tags.dataOrientation);
    const bool across = IsOdd(AxisBit(axis) + scan + data);

    WindowExtentLimits extent;
    if (across) {
        const SDKRatC fromPixels =
            SDKRatC::Divide(SDKRatC(limits.minWidthPixels, 1), Needed(tags.xResolution).GetRational(0));
        extent.minimum = Larger(fromPixels, limits.minWidth);
    } else {
        const SDKRatC fromPixels =
            SDKRatC::Divide(SDKRatC(limits.minLengthPixels, 1), Needed(tags.yResolution).GetRational(0));
        extent.minimum = Larger(fromPixels, limits.minLength);
    }

    const PageDimensions page = LookUpChosenPage(Needed(tags.pageSize));
    extent.maximum = UnpackInches(IsOdd(AxisBit(axis) + data) ? page.length : page.width);

    const SDKRatC limit = across ? limits.maxWidth : limits.maxLength;
    if (limit.num > 0 && extent.maximum.Compare(limit) > 0) extent.maximum = limit;
    if (extent.minimum.Compare(extent.maximum) > 0) extent.minimum = extent.maximum;
    return extent;
}

WindowPixels SDKDriverBaseC::GetWindowPixels(int32_t axis) {
    const GeometryTags& tags = Geometry();
    const WindowLimitSet& limits = m_caps.WindowLimits;
    const SDKRatC resolution = Needed(AxisBit(axis) ? tags.xResolution : tags.yResolution).GetRational(0);
    const WindowExtentLimits inches = GetPageExtentLimits(axis);
    int32_t low = std::max(1, PixelsRoundedUp(inches.minimum, resolution));
    int32_t high = PixelsOf(inches.maximum, resolution);

    const int32_t scan = OrientationOf(tags.scanOrientation);
    const int32_t data = OrientationOf(tags.dataOrientation);
    const int32_t mode = m_caps.orientationMode;
    const bool across = (mode == ORIENTATION_MODE_HORIZONTAL_ACROSS && AxisBit(axis)) ||
                        (mode == ORIENTATION_MODE_FOLLOWS_ORIENTATION && IsOdd(AxisBit(axis) + scan + data));

    WindowPixels pixels;
    const int32_t granuleIndex = across ? GRANULE_ACROSS : GRANULE_ALONG;
    const int32_t minimumPixels = across ? limits.minWidthPixels : limits.minLengthPixels;
    const int32_t maximumPixels = across ? limits.maxWidthPixels : limits.maxLengthPixels;
    low = std::max(low, minimumPixels);
    if (maximumPixels != 0 && maximumPixels < high) high = maximumPixels;
    pixels.offsetGranule = GetOffsetGranule(granuleIndex);
    pixels.granule = GetWidthGranule(granuleIndex);

    pixels.maximum = RoundDownTo(high, pixels.granule);
    pixels.minimum = std::min(RoundUpTo(low, pixels.granule), pixels.maximum);
    return pixels;
}

int32_t SDKDriverBaseC::GetHostWindowPixels(int32_t axis, bool extent) {
    const GeometryTags& tags = Geometry();
    const bool horizontal = AxisBit(axis) != 0;
    const SDKRatC position = Needed(horizontal ? tags.xPositionInch : tags.yPositionInch).GetRational(0);
    const SDKRatC size = Needed(horizontal ? tags.imageWidthInch : tags.imageLengthInch).GetRational(0);
    const SDKRatC resolution = Needed(horizontal ? tags.xResolution : tags.yResolution).GetRational(0);
    const int32_t positionPixels = PixelsOf(position, resolution);
    const int32_t sizePixels = PixelsOf(size, resolution);

    const WindowPixels window = GetWindowPixels(axis);
    const int32_t aligned = RoundDownTo(positionPixels, window.offsetGranule);
    if (!extent) return aligned;

    // The part of the offset that the alignment cut off is added to the extent, so that the
    // scanned area still covers the window the host set.
    const int32_t covering =
        RoundUpTo(std::max(sizePixels + positionPixels - aligned, window.minimum), window.granule);
    if (aligned + covering > window.maximum) return RoundDownTo(window.maximum - aligned, window.granule);
    return covering;
}

int32_t SDKDriverBaseC::GetScannerWindowPixels(int32_t axis, bool extent) {
    if (m_caps.rotationMode == ROTATION_MODE_HOST_AXES) return GetHostWindowPixels(axis, extent);

    const GeometryTags& tags = Geometry();
    const int32_t scan = OrientationOf(tags.scanOrientation);
    const int32_t data = OrientationOf(tags.dataOrientation);
    // The turn between the orientations; some scanners count a quarter turn the other way.
    int32_t turn = scan - data;
    if (m_caps.quarterTurnReversed && data == (scan % 2) + 1) turn = ((scan + 1) % 4) - data + 1;
    if (AxisBit(axis)) turn = -turn;
    const bool mirrored = turn == -2 || turn == -1 || turn == 2 || turn == 3;
    const int32_t scannerAxis = (AxisBit(axis) + scan + data) % 2;

    if (extent) return GetHostWindowPixels(scannerAxis, true);
    const int32_t offset = GetHostWindowPixels(scannerAxis, false);
    if (!mirrored) return offset;
    // Mirrored, the offset is measured from the far edge.
    const int32_t size = GetHostWindowPixels(scannerAxis, true);
    const WindowPixels window = GetWindowPixels(scannerAxis);
    return RoundDownTo(window.maximum - offset - size, window.offsetGranule);
}

#pragma once
// Pipeline control tags: long tag messages with private ids that the scan side puts into the
// scan queue only to steer its conversion layers and the filter thread. The layer that reads
// one deletes it, so it goes no further up the stack unless its comment says otherwise.

#include <cstdint>

#include "core/isis_tag_ids.h"

namespace PipelineControlTag {
// Address of the driver's threshold-library record, every page. The deferring layer starts
// holding the page at it and passes it on; the threshold layer keeps the record.
constexpr uint16_t ThresholderRecord = 30775;
// Non-zero: the threshold library makes a second output page.
constexpr uint16_t ThresholdSecondOutput = 30776;
// The window value of that second page.
constexpr uint16_t ThresholdSecondWindow = 30777;
// The PhotometricInterpretation of the thresholded page.
constexpr uint16_t ThresholdPhotometric = 30778;
// Non-zero: convert 8-bit grey to 4-bit.
constexpr uint16_t Convert8to4 = 30779;
// Non-zero: discard the current page; read by the deferring layer.
constexpr uint16_t DiscardPage = 30781;
// Non-zero: mirror the lines.
constexpr uint16_t MirrorLines = 30783;
// The new line width in pixels after mirroring (0: unchanged).
constexpr uint16_t MirrorLineWidth = 30784;
// Sent with 0 by the filter thread; no layer reads it.
constexpr uint16_t FilterThreadMark = 30785;
// Non-zero: fix the JPEG headers.
constexpr uint16_t FixJpegHeaders = 30787;
// 1: the host asked for uncompressed data while the scan is compressed; read by the filter thread.
constexpr uint16_t UncompressedFromCompressed = 30788;
// The byte alignment of the device's line data (1: none).
constexpr uint16_t LineByteAlignment = 41055;
// The colour reduction method the palette layer is to use. It shares its id with the
// ColorReductMethod tag, but may carry another value than the tag holds.
constexpr uint16_t ColorReductionMethod = TagId::ColorReductMethod;
// The threshold library's id of the thresholder to use (0 or -1: no thresholding).
constexpr uint16_t ThresholderLibraryId = 4165;
}  // namespace PipelineControlTag

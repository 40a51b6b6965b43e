#pragma once
// The imprinters. The digital imprinter writes a text (free text, date and time, a page counter)
// into the page image during the image steps; the external imprinter is an ink unit of some
// scanners, which is sent the same text, its digits and its separators as small one-bit glyph
// bitmaps with a parameter record at the start of every job, and prints while the paper passes.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scan_job_settings.h"
#include "platform/maker_libraries.h"

// What the external imprinter prints, as TMSetImprinterParameter takes it. Positions and
// lengths on the paper are 1200-dpi dots; the glyphs are rendered at 100 dpi.
#pragma pack(push, 1)
struct ImprinterParams {
    uint16_t Version;
    uint16_t Size;
    uint8_t HasCounter;
    uint8_t HasText;
    uint8_t CounterWidth;  // digits
    uint8_t Direction;     // ImprinterDirection
    uint8_t DigitHeights[10];
    uint8_t DigitWidths[10];
    uint32_t CounterFirstValue;
    uint32_t CounterPosition;
    uint32_t TextPosition;
    uint32_t TextLength;     // of the text bitmap, in dots
    uint8_t DateTimeLayout;  // ImprinterLayout
    uint8_t DirectionAgain;
    uint16_t DateSeparatorHeights;
    uint8_t DateTimeGapHeight;
    uint16_t TimeSeparatorHeights;
    uint8_t reserved51;
    uint8_t SeparatorWidths[5];  // two date separators, the gap between date and time, two time separators
    uint8_t reserved57;
    uint32_t DateTimePosition;
    uint8_t HasExtraBlock;
    uint32_t PrintPages;  // ImprinterPrintPages; only with an extra block
    uint8_t Marker;
    uint8_t reserved68[28];
};
#pragma pack(pop)
static_assert(sizeof(ImprinterParams) == 96);
static_assert(offsetof(ImprinterParams, DigitHeights) == 8 && offsetof(ImprinterParams, DigitWidths) == 18 &&
              offsetof(ImprinterParams, CounterFirstValue) == 28 &&
              offsetof(ImprinterParams, TextLength) == 40);
static_assert(offsetof(ImprinterParams, DateTimeLayout) == 44 &&
              offsetof(ImprinterParams, DateSeparatorHeights) == 46 &&
              offsetof(ImprinterParams, DateTimeGapHeight) == 48 &&
              offsetof(ImprinterParams, TimeSeparatorHeights) == 49);
static_assert(offsetof(ImprinterParams, SeparatorWidths) == 52 &&
              offsetof(ImprinterParams, DateTimePosition) == 58 &&
              offsetof(ImprinterParams, HasExtraBlock) == 62 && offsetof(ImprinterParams, PrintPages) == 63 &&
              offsetof(ImprinterParams, Marker) == 67);

namespace ImprinterDirection {
constexpr uint8_t DEGREES_0 = 0;
constexpr uint8_t DEGREES_180 = 1;
constexpr uint8_t DEGREES_90 = 2;
constexpr uint8_t DEGREES_270 = 3;
}  // namespace ImprinterDirection

// How the date and time are laid out.
namespace ImprinterLayout {
constexpr uint8_t NONE = 0;
constexpr uint8_t DATE = 1;
constexpr uint8_t TIME = 2;
constexpr uint8_t DATE_WITH_SEPARATORS = 4;
constexpr uint8_t TIME_WITH_SEPARATORS = 5;
constexpr uint8_t DATE_AND_TIME = 6;
}  // namespace ImprinterLayout

namespace ImprinterPrintPages {
constexpr uint32_t EVERY_PAGE = 1;
constexpr uint32_t FIRST_PAGE = 2;  // and while the print head is cleaned
}  // namespace ImprinterPrintPages

// The glyph bitmaps: 12 dots across the print head, one bit a dot, rows of 2 bytes.
namespace ImprinterGlyphBitmap {
constexpr uint32_t HEIGHT = 12;  // dots across the print head
constexpr uint32_t RESOLUTION = 100;
constexpr uint32_t DIGIT_LINES = 256;
constexpr uint32_t SEPARATOR_LINES = 128;
constexpr uint32_t TEXT_LINES = 3072;
constexpr uint32_t BYTES_PER_LINE = 2;
}  // namespace ImprinterGlyphBitmap

// What DrawPrintString renders.
namespace PrintStringKind {
constexpr int32_t DIGITS = 0;
constexpr int32_t TEXT = 1;
constexpr int32_t SEPARATORS = 2;
}  // namespace PrintStringKind

// What the rendered glyphs measured, in 100-dpi dots along the paper.
struct ImprinterGlyphSizes {
    uint8_t digitWidth = 0;
    uint8_t separatorWidths[5] = {};
    uint32_t textLength = 0;
};

// The external imprinter's text: ImprinterText, or "-" and it when a date or time goes first.
std::string ExternalImprinterText(const ScanJobSettings& settings);
// The rendering angle of ImprinterOrientation, and its print direction.
int32_t ExternalImprinterAngle(int32_t orientation);
uint8_t ImprinterDirectionOf(int32_t angle);
uint8_t ImprinterLayoutOf(const ScanJobSettings& settings);
// The record for the job's settings and what the glyphs measured. `extraBlock`: the scanner
// takes the extra block, which the record then announces. The counter goes on from the
// `stackPagesBefore` pages of the stack that earlier jobs delivered, as the digital imprint's does.
ImprinterParams BuildImprinterParams(const ScanJobSettings& settings, const ImprinterGlyphSizes& glyphs,
                                     bool extraBlock, int32_t stackPagesBefore = 0);
// Byte 0 of the extra block.
uint8_t ImprinterExtraFlags(const ScanJobSettings& settings);

// The digital imprint of a page: the date and time, the text and the counter (counted from the
// stack's first page, `pageNumber` 1).
std::string DigitalImprintText(const ScanJobSettings& settings, int32_t pageNumber, const SYSTEMTIME& now);

// Renders `text` into a one-bit glyph bitmap of `bitmapDescription`'s size (rows of
// BytesPerLine bytes, first row first, a set bit is ink) and measures it: `usedLength` is the
// length along the paper it takes, widths[0] the average width of its characters (and, for
// separators, every entry a character's width). An empty text draws nothing and answers 0.
int32_t DrawPrintString(int32_t kind, int32_t angle, int32_t fontAttribute, uint8_t* bitmap, uint8_t* widths,
                        uint32_t* usedLength, const ImageDescription& bitmapDescription, const char* text,
                        bool doubleByte, int32_t font);

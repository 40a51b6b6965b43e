// The digital imprint in the page image, and the external imprinter's glyphs and record.

#include "engine/imprinter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/image_processor.h"
#include "engine/imprinter_sample.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "engine/trace_log.h"
#include "platform/gdi_objects.h"

namespace {

constexpr int32_t PRINT_RESOLUTION = 1200;  // of the external imprinter's positions
// A glyph length at 100 dpi is this many dots of the print resolution.
constexpr uint32_t GLYPH_DOTS = PRINT_RESOLUTION / ImprinterGlyphBitmap::RESOLUTION;

constexpr uint16_t IMPRINTER_PARAMS_VERSION = 200;
constexpr uint8_t IMPRINTER_PARAMS_MARKER = 128;
constexpr uint16_t SEPARATOR_HEIGHTS = 0x0C0C;  // both separators are a glyph high
constexpr uint32_t CLEANING_TEXT_LENGTH = 1650;
constexpr uint8_t CLEANING_EXTRA_FLAGS = 0x01;
// Digits the date and the time take on the paper.
constexpr uint32_t DATE_DIGITS = 8, TIME_DIGITS = 6;

namespace ExtraFlag {
constexpr uint8_t TEXT = 0x01;
constexpr uint8_t COUNTER = 0x06;
constexpr uint8_t DATE_TIME = 0x08;
constexpr int LAYOUT_SHIFT = 4;
}  // namespace ExtraFlag

// ImprinterOrientation, and what each means to the two imprinters.
namespace Orientation {
constexpr int32_t NORMAL = 0, ROTATED = 1, VERTICAL = 2, VERTICAL_INVERSION = 3, CLOCKWISE = 4,
                  COUNTER_CLOCKWISE = 5;
}
// DoWatermark's angles: besides degrees, characters stacked upright, and stacked upside down.
namespace WatermarkAngle {
constexpr int32_t STACKED = 361;
constexpr int32_t STACKED_INVERTED = 362;
}  // namespace WatermarkAngle

constexpr uint32_t WATERMARK_COLOUR = 0;             // black
constexpr uint32_t TEST_TEXT_COLOUR = 0x202020;      // dark grey
constexpr int32_t WATERMARK_POSITION_MIDDLE = 1;     // ImprinterPosition's "Middle"
constexpr int32_t WATERMARK_SIZE_PER_300_DPI = 100;  // text height in pixels at 300 dpi
constexpr int32_t TEST_TEXT_SIZE_PER_300_DPI = 150;
constexpr int32_t BASE_RESOLUTION = 300;
// A black and white row whose width is a multiple of this ends on a whole byte.
constexpr int32_t PIXEL_BOUNDARY = 8;

// The glyph font.
constexpr int GLYPH_FONT_HEIGHT = 12;
constexpr int GLYPH_WIDE_CHARACTER = 12;  // the character width of attribute 2 across the head
constexpr int GLYPH_TEXT_X_270 = 14;
constexpr int GLYPH_TEXT_X_90 = -2;
constexpr int GLYPH_TEXT_X_180 = 11;
constexpr LANGID JAPANESE = 0x411;
constexpr double INCHES_PER_METRE = 39.37;
namespace FontAttribute {
constexpr int32_t UNDERLINE = 1, WIDE = 2, BOLD = 3;
}
constexpr uint8_t UNDERLINE_BIT_270 = 0x80;  // the dot at the glyphs' foot
// The highest bit of a byte is its leftmost pixel, so this bit in a row's second byte is pixel 11,
// counted from 0.
constexpr uint8_t UNDERLINE_BIT_90 = 0x10;

// A range test: TIME has to be numbered between DATE and DATE_AND_TIME, and a value outside the
// range means neither date nor time.
bool HasDateOrTime(const ScanJobSettings& s) {
    return s.ImprinterDateTime >= ImprinterDateTimeMode::DATE &&
           s.ImprinterDateTime <= ImprinterDateTimeMode::DATE_AND_TIME;
}


// The characters of a text: one byte each, or a lead and a trail byte in a double-byte text.
std::vector<std::string> CharactersOf(const char* text, bool doubleByte) {
    // Keeps the two bytes of a double-byte character together, so that DrawPrintString can reverse
    // the characters or draw them one by one without tearing a pair apart.
    std::vector<std::string> characters;
    for (const char* p = text; *p;) {
        // A lead byte right before the terminator counts as a single byte; taking two there would
        // step over the terminator and read on past the text.
        const size_t bytes = doubleByte && IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
        characters.emplace_back(p, bytes);
        p += bytes;
    }
    return characters;
}

}  // namespace

// Digital imprinter ------------------------------------------------------------------------

std::string DigitalImprintText(const ScanJobSettings& s, int32_t pageNumber, const SYSTEMTIME& now) {
    // The settings' arrays may be full to the last byte without a terminator, so the length is
    // bounded by the array size. The parts are then joined as date and time, "-", text, counter;
    // the dash appears only when something follows the date, and none stands between text and
    // counter.
    const std::string text(s.ImprinterText, strnlen(s.ImprinterText, sizeof s.ImprinterText));
    const std::string counter(s.ImprinterCounter, strnlen(s.ImprinterCounter, sizeof s.ImprinterCounter));
    std::string imprint = text;
    if (HasDateOrTime(s)) {
        imprint = BuildImprinterSampleText("", s.ImprinterDateTime, s.ImprinterDateSeparator,
                                           s.ImprinterTimeSeparator, now);
        if (!text.empty()) {
            imprint += "-" + text;
        } else if (!counter.empty()) {
            imprint += "-";
        }
    }
    if (!counter.empty()) {
        char number[16];
        // The setting is the number of page 1, hence the minus one: counter "0007" on page 3 gives
        // 7 + 3 - 1 = 9.
        const unsigned value = static_cast<unsigned>(strtoul(counter.c_str(), nullptr, 10) + pageNumber - 1);
        snprintf(number, sizeof number, "%u", value);
        const std::string digits = number;
        // Zeros fill the number up to the width the counter was entered with, so 9 under "0007"
        // prints as "0009". A number that outgrows the width is not cut: "99" on page 2 prints as
        // "100".
        imprint +=
            std::string(counter.size() > digits.size() ? counter.size() - digits.size() : 0, '0') + digits;
    }
    return imprint;
}

// Works in place: the library gets the image as both source and destination. The answer is the
// library's own, 0 when the imprinter is off, or STEP_ENTRY_MISSING without the entry. The
// description changes only when a black and white page is widened on the way, so callers must go
// on with the description as it is after the call.
int32_t ImageProcessor::WatermarkImage(uint8_t* image, ImageDescription& description, const char* testText) {
    const DoWatermarkProc watermark = m_entries.DoWatermark;
    const auto width = static_cast<int32_t>(description.Width),
               length = static_cast<int32_t>(description.Length);
    const auto resolution = static_cast<int32_t>(description.XResolution);
    // Stands before the DigitalImprinter test, so a test text is written even in a job without an
    // imprint. It takes nothing from the job's settings: angle, offsets and font attribute are all
    // 0.
    if (testText) {
        return watermark ? watermark(image, image, width, length, description.BitsPerPixel, testText, 0,
                                     resolution * TEST_TEXT_SIZE_PER_300_DPI / BASE_RESOLUTION, 0,
                                     TEST_TEXT_COLOUR, WATERMARK_POSITION_MIDDLE, 0, 0)
                         : STEP_ENTRY_MISSING;
    }
    if (!m_settings.DigitalImprinter) return 0;

    Trace().Number("WatermarkImage", TRACE_NO_VALUE, "In ");
    // The text keeps its height on paper at any resolution: 600 dpi gives 600 * 100 / 300 = 200
    // pixels, 200 dpi gives 66 after truncation.
    const int32_t size = resolution * WATERMARK_SIZE_PER_300_DPI / BASE_RESOLUTION;
    // DoWatermark has no argument for the font face, so it is handed to the library beforehand;
    // this has to come before the watermark call below.
    RuzaParameters font{};
    font.Font = static_cast<uint8_t>(m_settings.ImprinterFont);
    font.XResolution = static_cast<uint16_t>(description.XResolution);
    if (m_entries.SetRUZAParameter) m_entries.SetRUZAParameter(font);

    // Angles count counter-clockwise, so the clockwise setting becomes 270 and the
    // counter-clockwise one 90. NORMAL and unknown values keep 0.
    int32_t angle = 0;
    switch (m_settings.ImprinterOrientation) {
        case Orientation::ROTATED:
            angle = 180;
            break;
        case Orientation::VERTICAL:
            angle = WatermarkAngle::STACKED;
            break;
        case Orientation::VERTICAL_INVERSION:
            angle = WatermarkAngle::STACKED_INVERTED;
            break;
        case Orientation::CLOCKWISE:
            angle = 270;
            break;
        case Orientation::COUNTER_CLOCKWISE:
            angle = 90;
            break;
        default:
            break;
    }
    // Only black and white rows can end within a byte: width 1001 leaves a remainder of 1 and runs
    // the step, 1000 leaves none and skips it. The library works on a copy of the description, so
    // that a failure leaves the page's own geometry as it was and the imprint still goes ahead.
    if (description.ImageType == ImageType::BLACK_AND_WHITE && description.Width % PIXEL_BOUNDARY != 0 &&
        m_entries.DoPixelBoundary) {
        ImageDescription widened = description;
        if (m_entries.DoPixelBoundary(image, image, PIXEL_BOUNDARY, &widened) == 0) description = widened;
    }
    // Each offset uses the resolution of its own axis, since the two may differ. 10 mm at 300 dpi
    // is 10 * 300 * 10 / 254 = 118 dots.
    const auto x =
        static_cast<uint16_t>(MillimetresToDots(m_settings.ImprinterXOffset, description.XResolution));
    const auto y =
        static_cast<uint16_t>(MillimetresToDots(m_settings.ImprinterYOffset, description.YResolution));

    SYSTEMTIME now;
    GetLocalTime(&now);
    // The counter runs on over the jobs of a stack: after 20 earlier pages, page 3 of this job is
    // counted as 23.
    const std::string imprint = DigitalImprintText(m_settings, m_stackPagesBefore + m_pageNumber, now);
    // The width is read again from the description rather than from the local above, because the
    // pixel boundary step may have changed it; with the old width the library would take the rows
    // at the wrong length. The number of lines stays the same.
    const int32_t result =
        watermark ? watermark(image, image, static_cast<int32_t>(description.Width), length,
                              description.BitsPerPixel, imprint.c_str(), m_settings.ImprinterFontAttribute,
                              size, angle, WATERMARK_COLOUR, m_settings.ImprinterPosition, x, y)
                  : STEP_ENTRY_MISSING;
    Trace().Number("WatermarkImage", result, "Out");
    return result;
}

// External imprinter -----------------------------------------------------------------------

std::string ExternalImprinterText(const ScanJobSettings& s) {
    // Date, time and counter are not part of this text, since the record describes them
    // separately; only the dash that joins them to the rest is. With a date, "ABC" becomes "-ABC",
    // an empty text with a counter becomes "-", and an empty text without one stays empty. The
    // joins are thus those of DigitalImprintText.
    const std::string text(s.ImprinterText, strnlen(s.ImprinterText, sizeof s.ImprinterText));
    if (!HasDateOrTime(s)) return text;
    if (!text.empty()) return "-" + text;
    return s.ImprinterCounter[0] ? "-" : "";
}

// The six orientations fall on four glyph angles, which differ from the digital imprint's: NORMAL
// is 90 here, not 0, and shares it with CLOCKWISE. DrawPrintString and the record's direction must
// both use this angle, or the glyphs and the order of the parts would not match.
int32_t ExternalImprinterAngle(int32_t orientation) {
    switch (orientation) {
        case Orientation::ROTATED:
        case Orientation::COUNTER_CLOCKWISE:
            return 270;
        case Orientation::VERTICAL:
            return 180;
        case Orientation::VERTICAL_INVERSION:
            return 0;
        default:  // NORMAL, CLOCKWISE
            return 90;
    }
}

uint8_t ImprinterDirectionOf(int32_t angle) {
    switch (angle) {
        case 180:
            return ImprinterDirection::DEGREES_180;
        case 90:
            return ImprinterDirection::DEGREES_90;
        case 270:
            return ImprinterDirection::DEGREES_270;
        default:
            return ImprinterDirection::DEGREES_0;
    }
}

// Date and time together have one layout whether or not separators are set; the separator heights
// and widths in the record tell them apart. A date or a time alone has a layout for each case.
uint8_t ImprinterLayoutOf(const ScanJobSettings& s) {
    switch (s.ImprinterDateTime) {
        case ImprinterDateTimeMode::DATE:
            return s.ImprinterDateSeparator ? ImprinterLayout::DATE_WITH_SEPARATORS : ImprinterLayout::DATE;
        case ImprinterDateTimeMode::TIME:
            return s.ImprinterTimeSeparator ? ImprinterLayout::TIME_WITH_SEPARATORS : ImprinterLayout::TIME;
        case ImprinterDateTimeMode::DATE_AND_TIME:
            return ImprinterLayout::DATE_AND_TIME;
        default:
            return ImprinterLayout::NONE;
    }
}

// Turns the settings and the measured glyph sizes into the record for the device. The glyphs must
// have been drawn first, because each part's position follows from the lengths of the parts before
// it. The cleaning values come last, as they overwrite what the settings gave.
ImprinterParams BuildImprinterParams(const ScanJobSettings& s, const ImprinterGlyphSizes& glyphs,
                                     bool extraBlock, int32_t stackPagesBefore) {
    ImprinterParams params{};
    params.Version = IMPRINTER_PARAMS_VERSION;
    params.Size = sizeof(ImprinterParams);
    const size_t counterWidth = strnlen(s.ImprinterCounter, sizeof s.ImprinterCounter);
    const std::string text = ExternalImprinterText(s);
    params.HasCounter = counterWidth > 0;
    params.HasText = !text.empty();
    params.CounterWidth = static_cast<uint8_t>(counterWidth);
    params.Direction = params.DirectionAgain =
        ImprinterDirectionOf(ExternalImprinterAngle(s.ImprinterOrientation));
    std::fill(std::begin(params.DigitHeights), std::end(params.DigitHeights), ImprinterGlyphBitmap::HEIGHT);
    std::fill(std::begin(params.DigitWidths), std::end(params.DigitWidths), glyphs.digitWidth);
    // This is the number of the job's first page, so no page number enters. "0007" after 20
    // earlier pages gives 27, the same as DigitalImprintText for that page: 7 + 21 - 1.
    params.CounterFirstValue =
        static_cast<uint32_t>(strtoul(std::string(s.ImprinterCounter, counterWidth).c_str(), nullptr, 10)) +
        static_cast<uint32_t>(stackPagesBefore);
    params.TextLength = 2 * glyphs.textLength;
    params.Marker = IMPRINTER_PARAMS_MARKER;

    const uint8_t layout = ImprinterLayoutOf(s);
    params.DateTimeLayout = layout;
    const bool date = s.ImprinterDateTime == ImprinterDateTimeMode::DATE ||
                      s.ImprinterDateTime == ImprinterDateTimeMode::DATE_AND_TIME;
    const bool time = s.ImprinterDateTime == ImprinterDateTimeMode::TIME ||
                      s.ImprinterDateTime == ImprinterDateTimeMode::DATE_AND_TIME;
    // The heights stay 0 for separators that are not printed.
    if (date && s.ImprinterDateSeparator) params.DateSeparatorHeights = SEPARATOR_HEIGHTS;
    if (layout == ImprinterLayout::DATE_AND_TIME) params.DateTimeGapHeight = ImprinterGlyphBitmap::HEIGHT;
    if (time && s.ImprinterTimeSeparator) params.TimeSeparatorHeights = SEPARATOR_HEIGHTS;
    std::copy(std::begin(glyphs.separatorWidths), std::end(glyphs.separatorWidths), params.SeparatorWidths);

    // Lengths along the paper, in 100-dpi glyph dots.
    uint32_t dateTimeLength = 0;
    // The eight date digits and six time digits all take the same width. A date alone with digits
    // 7 dots wide and two separators of 4, the other widths being 0, is 8 * 7 + 8 = 64 dots long.
    if (date || time) {
        dateTimeLength = ((date ? DATE_DIGITS : 0) + (time ? TIME_DIGITS : 0)) * glyphs.digitWidth;
        for (uint8_t width : glyphs.separatorWidths) dateTimeLength += width;
    }
    const uint32_t counterLength = static_cast<uint32_t>(counterWidth) * glyphs.digitWidth;
    // Positions are in dots of the print resolution, unlike the glyph lengths: 10 mm is 10 * 1200
    // * 10 / 254 = 472 dots.
    const uint32_t start = static_cast<uint32_t>(MillimetresToDots(s.ExternalImprinterPosition, PRINT_RESOLUTION));
    // The direction decides which part comes first along the paper, and each part starts where the
    // one before it ends.
    if (params.Direction == ImprinterDirection::DEGREES_180 ||
        params.Direction == ImprinterDirection::DEGREES_90) {
        // Counter, text, date and time.
        params.CounterPosition = start;
        // With start 472 and four digits of 7 dots, the text begins at 472 + 28 * 12 = 808. If it
        // is 30 dots long, date and time follow at 808 + 360 = 1168.
        params.TextPosition = start + counterLength * GLYPH_DOTS;
        if (date || time) params.DateTimePosition = params.TextPosition + glyphs.textLength * GLYPH_DOTS;
    } else {
        // Date and time, text, counter.
        if (date || time) params.DateTimePosition = start;
        // Without date and time their length is 0 and the text begins at the start position
        // itself. With a length of 64 it begins at 472 + 64 * 12 = 1240.
        params.TextPosition = start + dateTimeLength * GLYPH_DOTS;
        params.CounterPosition = params.TextPosition + glyphs.textLength * GLYPH_DOTS;
    }

    if (s.CleanPrinthead) {
        // The whole head prints a long black bar.
        params.HasCounter = 0;
        params.HasText = 1;
        params.DateTimeLayout = ImprinterLayout::NONE;
        params.TextPosition = 0;
        params.TextLength = CLEANING_TEXT_LENGTH;
    }
    if (extraBlock) {
        params.HasExtraBlock = 1;
        // Cleaning wins over the print-all setting, so the bar is printed on the first page only.
        params.PrintPages = s.ImprinterPrintAll && !s.CleanPrinthead ? ImprinterPrintPages::EVERY_PAGE
                                                                     : ImprinterPrintPages::FIRST_PAGE;
    }
    return params;
}

uint8_t ImprinterExtraFlags(const ScanJobSettings& s) {
    if (s.CleanPrinthead) return CLEANING_EXTRA_FLAGS;
    uint8_t flags = 0;
    // Tests the text as it will be printed, so a lone joining dash sets the flag even though
    // ImprinterText is empty.
    if (!ExternalImprinterText(s).empty()) flags |= ExtraFlag::TEXT;
    if (s.ImprinterCounter[0]) flags |= ExtraFlag::COUNTER;
    const uint8_t layout = ImprinterLayoutOf(s);
    if (layout != ImprinterLayout::NONE) {
        // The layout number less one goes into the bits from 4 upwards: a layout numbered 3 gives
        // 2 << 4 = 0x20, with DATE_TIME 0x28. NONE is left out above, as it has no place in this
        // coding.
        flags |= ExtraFlag::DATE_TIME | static_cast<uint8_t>((layout - 1) << ExtraFlag::LAYOUT_SHIFT);
    }
    return flags;
}

// Draws white text on a black one-bit GDI section, then copies the rows, turned top to bottom,
// into `bitmap`, which must hold Length rows of BytesPerLine. A set bit is a dot to print. With an
// empty text (answer 0) or when GDI gives no section (answer -1), bitmap, widths and length are
// left untouched, so the caller has to preset them.
int32_t DrawPrintString(int32_t kind, int32_t angle, int32_t fontAttribute, uint8_t* bitmap, uint8_t* widths,
                        uint32_t* usedLength, const ImageDescription& bitmapDescription, const char* text,
                        bool doubleByte, int32_t font) {
    if (!text || !*text) return 0;
    Trace().Number("DrawPrintString", TRACE_NO_VALUE, "In ");
    const int width = static_cast<int>(bitmapDescription.Width);
    const int length = static_cast<int>(bitmapDescription.Length);

    // A one-bit section, black and white, rows padded to 4 bytes, bottom row first.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = length;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.header.biXPelsPerMeter = info.header.biYPelsPerMeter =
        static_cast<LONG>(bitmapDescription.XResolution * INCHES_PER_METRE + 0.5);
    info.header.biClrUsed = info.header.biClrImportant = 2;
    // Entry 0 stays black from the zeroed structure, so drawn pixels become 1 bits and the
    // background 0 bits.
    info.colours[1] = {255, 255, 255, 0};
    void* bits = nullptr;
    OwnedDc dc(CreateCompatibleDC(nullptr));
    OwnedGdiObject section(
        CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !section || !bits) {
        Trace().Number("DrawPrintString", -1, "Out");
        return -1;
    }
    // GDI rows are multiples of 4 bytes: 12 pixels take (12 + 31) / 32 * 4 = 4 bytes. The output
    // rows have their own stride, so the two must not be mixed.
    const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    memset(bits, 0, stride * length);
    // Locals end in reverse order, so the selection declared here ends before the section and the
    // device context do. GDI does not delete a font while it is selected, so the same order holds
    // for the font below.
    SelectedObject selectedBitmap(dc.get(), section.get());

    std::vector<std::string> characters = CharactersOf(text, doubleByte);
    // At 90 and 180 degrees the drawing runs from the foot upwards. Reversing digits and
    // separators puts the first one topmost again, so "0123456789" lies from 0 downwards at every
    // angle. A text is read as a whole and keeps its order.
    if ((angle == 90 || angle == 180) && kind != PrintStringKind::TEXT)
        std::reverse(characters.begin(), characters.end());

    const bool across = angle == 90 || angle == 270;  // the text runs along the paper
    const bool japanese = GetSystemDefaultLangID() == JAPANESE;
    const bool courier = font != 0 && across;
    // For this font the underline is set dot by dot during the final copy, and GDI is then asked
    // for none, so that it is not drawn twice.
    const bool programUnderline = courier && fontAttribute == FontAttribute::UNDERLINE;
    const char* face = courier ? (japanese ? "MS Mincho" : "Courier new") : "Microsoft Sans Serif";
    // GDI takes angles in tenths of a degree, so 270 becomes 2700. Smoothing is off because the
    // section has only two colours.
    OwnedGdiObject glyphFont(CreateFontA(
        GLYPH_FONT_HEIGHT, fontAttribute == FontAttribute::WIDE && across ? GLYPH_WIDE_CHARACTER : 0,
        angle * 10, angle * 10, fontAttribute == FontAttribute::BOLD ? FW_BOLD : FW_NORMAL, FALSE,
        fontAttribute == FontAttribute::UNDERLINE && !programUnderline, FALSE,
        japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        NONANTIALIASED_QUALITY, DEFAULT_PITCH, face));
    SelectedObject selectedFont(dc.get(), glyphFont.get());
    SetTextColor(dc.get(), RGB(255, 255, 255));
    // An opaque background would let the cell of one character wipe out dots of its neighbour.
    SetBkMode(dc.get(), TRANSPARENT);

    std::string joined;
    for (const std::string& character : characters) joined += character;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    // The metrics stay zero if the query fails; the font height then keeps the characters from
    // falling on one line.
    const int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : GLYPH_FONT_HEIGHT;
    const int count = static_cast<int>(characters.size());

    uint32_t used = 0;
    if (across) {
        // The whole text in one run: downwards from the top at 270 degrees, upwards from the foot at 90.
        const int x = angle == 270 ? GLYPH_TEXT_X_270 : GLYPH_TEXT_X_90;
        const int y = angle == 270 ? 0 : length;
        TextOutA(dc.get(), x, y, joined.c_str(), static_cast<int>(joined.size()));
        SIZE extent{};
        GetTextExtentPoint32A(dc.get(), joined.c_str(), static_cast<int>(joined.size()), &extent);
        // GDI measures the text as if it were horizontal, so the width of the extent is the length
        // along the paper even for turned text. What runs past the bitmap is cut off and not
        // counted.
        used = static_cast<uint32_t>(std::min<LONG>(extent.cx, length));
    } else {
        // One character a line: from the top at 0 degrees, from the last line upwards at 180.
        for (int i = 0; i < count; ++i) {
            const std::string& character = characters[i];
            if (angle == 180) {
                // A character turned by 180 degrees reaches up and left from its drawing point, so
                // the point lies at the foot of its line. Ten characters with lines of 12 start at
                // 120 and end at 12, where the first line begins at 0.
                TextOutA(dc.get(), GLYPH_TEXT_X_180, (count - i) * lineHeight, character.c_str(),
                         static_cast<int>(character.size()));
            } else {
                TextOutA(dc.get(), 0, i * lineHeight, character.c_str(), static_cast<int>(character.size()));
            }
        }
        used = static_cast<uint32_t>(std::min(lineHeight * count, length));
    }
    // GDI may hold drawing calls back in a batch; without the flush the section's bits could be
    // read before the text is in them.
    GdiFlush();

    if (widths && count > 0) {
        // One common width, limited to what a byte holds: ten digits over 70 dots give 7. The
        // count test above also keeps this division from dividing by zero.
        const auto average = static_cast<uint8_t>(std::min<uint32_t>(used / count, 255));
        widths[0] = average;
        // Separators get a width each, so `widths` needs an entry for every character here; the
        // other kinds write only the first.
        if (kind == PrintStringKind::SEPARATORS) {
            for (int i = 0; i < count; ++i) {
                SIZE extent{};
                if (across) {
                    GetTextExtentPoint32A(dc.get(), characters[i].c_str(),
                                          static_cast<int>(characters[i].size()), &extent);
                }
                widths[i] = across ? static_cast<uint8_t>(std::min<LONG>(extent.cx, 255)) : average;
            }
        }
    }
    if (usedLength) *usedLength = used;

    // The section's last row is the bitmap's first.
    const size_t outputStride = bitmapDescription.BytesPerLine;
    const auto* rows = static_cast<const uint8_t*>(bits);
    for (int row = 0; row < length; ++row) {
        uint8_t* out = bitmap + row * outputStride;
        // The shorter stride limits the copy, which keeps the section's padding out of the output
        // and the output row within its bounds.
        memcpy(out, rows + (length - 1 - row) * stride, std::min(stride, outputStride));
        if (programUnderline && static_cast<uint32_t>(row) < used) {
            if (angle == 270) {
                out[0] |= UNDERLINE_BIT_270;
            } else if (outputStride > 1) {
                out[1] |= UNDERLINE_BIT_90;
            }
        }
    }
    Trace().Number("DrawPrintString", TRACE_NO_VALUE, "Out");
    return 0;
}

// Draws the digit, separator and text glyphs, measures them, builds the record from the sizes and
// sends everything in one library call. Without an external imprinter, or with it switched off, it
// answers 0 and sends nothing; without the library entry it answers NO_DEVICE.
int32_t ScannerDevice::SetImprinterParameter() {
    const ScanJobSettings& s = m_jobSettings;
    if (!ModelGlobals().ExternalImprinterPresent || !s.ExternalImprinter) return 0;
    Trace().Number("SetImprinterParameter", TRACE_NO_VALUE, "In ");

    const std::string text = ExternalImprinterText(s);
    const int32_t angle = ExternalImprinterAngle(s.ImprinterOrientation);
    bool doubleByte = false;
    // One lead byte is enough to have the whole text split by pairs. This matters at 0 and 180
    // degrees, where each character is drawn alone and half a pair would give a wrong glyph.
    for (char c : text) doubleByte = doubleByte || IsDBCSLeadByte(static_cast<BYTE>(c));
    const auto glyphBitmap = [](uint32_t lines) {
        ImageDescription description{};
        // The glyph height is the bitmap's width, because the bitmap's lines follow one another
        // along the paper.
        description.Width = ImprinterGlyphBitmap::HEIGHT;
        description.Length = lines;
        description.ImageType = ImageType::BLACK_AND_WHITE;
        description.BitsPerPixel = 1;
        description.XResolution = description.YResolution = ImprinterGlyphBitmap::RESOLUTION;
        description.BytesPerLine = ImprinterGlyphBitmap::BYTES_PER_LINE;
        return description;
    };
    const ImageDescription digitBitmap = glyphBitmap(ImprinterGlyphBitmap::DIGIT_LINES);
    const ImageDescription separatorBitmap = glyphBitmap(ImprinterGlyphBitmap::SEPARATOR_LINES);
    const ImageDescription textBitmap = glyphBitmap(ImprinterGlyphBitmap::TEXT_LINES);
    // The buffers start out zeroed, so a part that is not drawn goes to the device as blank
    // glyphs.
    std::vector<uint8_t> digits(ImprinterGlyphBitmap::DIGIT_LINES * ImprinterGlyphBitmap::BYTES_PER_LINE);
    std::vector<uint8_t> separators(ImprinterGlyphBitmap::SEPARATOR_LINES *
                                    ImprinterGlyphBitmap::BYTES_PER_LINE);
    std::vector<uint8_t> textGlyphs(ImprinterGlyphBitmap::TEXT_LINES * ImprinterGlyphBitmap::BYTES_PER_LINE);

    ImprinterGlyphSizes glyphs;
    uint8_t widths[16] = {};
    uint32_t used = 0;
    DrawPrintString(PrintStringKind::DIGITS, angle, s.ImprinterFontAttribute, digits.data(), widths, &used,
                    digitBitmap, "0123456789", false, s.ImprinterFont);
    // Has to be taken now, because drawing the text below writes its own average into the same
    // entry.
    glyphs.digitWidth = widths[0];

    // The separators in their places: two of the date, the gap before the time, two of the time.
    const uint8_t layout = ImprinterLayoutOf(s);
    std::string separatorText;
    std::vector<int> places;
    // A separator that is not set gets no glyph, but the others keep their fixed places. Date and
    // time with only ':' set draws " ::" for places 2, 3 and 4.
    const auto addSeparator = [&](int32_t code, int place) {
        if (!code) return;
        separatorText += static_cast<char>(code);
        places.push_back(place);
    };
    if (layout == ImprinterLayout::DATE_WITH_SEPARATORS || layout == ImprinterLayout::DATE_AND_TIME) {
        addSeparator(s.ImprinterDateSeparator, 0), addSeparator(s.ImprinterDateSeparator, 1);
    }
    // The gap is drawn as a space so that its width is measured like that of a separator.
    if (layout == ImprinterLayout::DATE_AND_TIME) addSeparator(' ', 2);
    if (layout == ImprinterLayout::TIME_WITH_SEPARATORS || layout == ImprinterLayout::DATE_AND_TIME) {
        addSeparator(s.ImprinterTimeSeparator, 3), addSeparator(s.ImprinterTimeSeparator, 4);
    }
    if (!separatorText.empty()) {
        uint8_t separatorWidths[16] = {};
        DrawPrintString(PrintStringKind::SEPARATORS, angle, s.ImprinterFontAttribute, separators.data(),
                        separatorWidths, &used, separatorBitmap, separatorText.c_str(), false,
                        s.ImprinterFont);
        for (size_t i = 0; i < places.size(); ++i) glyphs.separatorWidths[places[i]] = separatorWidths[i];
    }

    // An empty text returns before the length is written; without this reset the length of the
    // separators or digits would pass for the text's.
    used = 0;
    DrawPrintString(PrintStringKind::TEXT, angle, s.ImprinterFontAttribute, textGlyphs.data(), widths, &used,
                    textBitmap, text.c_str(), doubleByte, s.ImprinterFont);
    glyphs.textLength = used;

    const bool extraBlock = m_dwImprinterWord != 0;
    const ImprinterParams params = BuildImprinterParams(s, glyphs, extraBlock, m_iStackPagesBefore);
    // Sets every dot of the text bitmap, over whatever text was drawn, to make the bar for which
    // BuildImprinterParams has set position and length.
    if (s.CleanPrinthead) std::fill(textGlyphs.begin(), textGlyphs.end(), 0xFF);
    std::vector<uint8_t> extra;
    if (extraBlock) {
        // The word is the size of the extra block in bytes. Being nonzero here, it guarantees the
        // first byte, which carries the flags; the rest stays zero.
        extra.assign(m_dwImprinterWord, 0);
        extra[0] = ImprinterExtraFlags(s);
    }

    Trace().Number("TMSetImprinterParameter", TRACE_NO_VALUE, "In ");
    const TMSetImprinterParameterProc send = Libraries().Entries().TMSetImprinterParameter;
    const int32_t result =
        send ? send(DEVICE_CALLER_ID, &m_dwHandle, &params, digits.data(), textGlyphs.data(),
                    separators.data(), extra.empty() ? nullptr : extra.data())
             : DeviceCode::NO_DEVICE;
    Trace().Number("TMSetImprinterParameter", result, "Out");
    Trace().Number("SetImprinterParameter", result, "Out");
    return result;
}

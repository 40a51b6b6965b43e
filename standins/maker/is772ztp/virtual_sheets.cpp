/*
 * Paints test pages straight into a caller's sample buffer and packs such a buffer into run-length
 * form. DrawSide lays out a page from the side's number alone, so the same side and parameters
 * give the same pixels. Its drawing goes through Canvas, which turns a layout in 1/300 inch into
 * device pixels and so keeps the picture alike at different resolutions. Compress reads a finished
 * raw buffer and needs the same parameters the buffer was drawn with.
 */
#include "virtual_sheets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "virtual_scanner.h"

namespace sheets {
namespace {

// The page's layout in 1/300 inch.
constexpr int32_t UNITS = 300;
constexpr int32_t MARGIN = 150;
constexpr int32_t GLYPH_CELL = 40;  // one dot of a 5 x 7 digit
constexpr int32_t GLYPH_COLUMNS = 5, GLYPH_ROWS = 7;
// Five dot columns and one empty one, so digits start 240 units apart.
constexpr int32_t GLYPH_ADVANCE = 6 * GLYPH_CELL;
constexpr int32_t BAND_TOP = 500, BAND_HEIGHT = 100;
constexpr int32_t TEXT_TOP = 800, TEXT_PITCH = 90, TEXT_HEIGHT = 30;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb PAPER = {255, 255, 255};
constexpr Rgb INK = {20, 20, 20};
constexpr Rgb TEXT_INK = {50, 50, 50};
constexpr Rgb BANDS[] = {{200, 30, 30}, {30, 150, 40},  {40, 60, 200},
                         {220, 160, 0}, {150, 40, 170}, {0, 150, 160}};

// 5 x 7 digits, one row a byte, the leftmost dot in bit 4.
constexpr uint8_t DIGITS[10][GLYPH_ROWS] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// Borrows the image, which must outlive it and hold BytesPerLine x LineNum bytes. Any depth but 24
// is written as one byte a pixel.
class Canvas {
public:
    Canvas(const DeviceScanParams& params, uint8_t* image)
        : m_image(image),
          m_width(static_cast<int32_t>(params.PixelNum)),
          m_length(static_cast<int32_t>(params.LineNum)),
          m_row(params.BytesPerLine),
          m_colour(params.BitsPerPixel == 24),
          m_resolution(std::max<int32_t>(1, params.XRes)) {}

    int32_t Width() const { return m_width * UNITS / m_resolution; }
    int32_t Length() const { return m_length * UNITS / m_resolution; }

    // A rectangle given in 1/300 inch, clipped to the page.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        // Each edge is scaled on its own, so rectangles that share an edge leave no gap: at 200
        // dpi the edge 190 becomes pixel 126 for both neighbours.
        const int32_t x0 = std::clamp(left * m_resolution / UNITS, 0, m_width);
        const int32_t x1 = std::clamp(right * m_resolution / UNITS, 0, m_width);
        const int32_t y0 = std::clamp(top * m_resolution / UNITS, 0, m_length);
        const int32_t y1 = std::clamp(bottom * m_resolution / UNITS, 0, m_length);
        // The weights add up to 1000, so neutral colours keep their value; the first band (200,
        // 30, 30) becomes 80.
        const uint8_t grey = static_cast<uint8_t>((299 * colour.r + 587 * colour.g + 114 * colour.b) / 1000);
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* row = m_image + static_cast<size_t>(y) * m_row;
            if (!m_colour) {
                // On a narrow page the right edge can fall left of the left one; without the max,
                // the negative width would turn into a huge size.
                memset(row + x0, grey, static_cast<size_t>(std::max(0, x1 - x0)));
                continue;
            }
            for (int32_t x = x0; x < x1; ++x) {
                row[3 * x] = colour.r, row[3 * x + 1] = colour.g, row[3 * x + 2] = colour.b;
            }
        }
    }

private:
    uint8_t* m_image;
    int32_t m_width, m_length;
    uint32_t m_row;
    bool m_colour;
    int32_t m_resolution;
};

// The number must not be negative, since each character is used as an index into DIGITS.
void DrawNumber(Canvas& canvas, int32_t number) {
    char digits[12];
    const int count = snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
    for (int i = 0; i < count; ++i) {
        const uint8_t(&glyph)[GLYPH_ROWS] = DIGITS[digits[i] - '0'];
        const int32_t left = MARGIN + i * GLYPH_ADVANCE;
        for (int32_t row = 0; row < GLYPH_ROWS; ++row) {
            for (int32_t column = 0; column < GLYPH_COLUMNS; ++column) {
                if (!(glyph[row] & (0x10 >> column))) continue;
                canvas.Fill(left + column * GLYPH_CELL, MARGIN + row * GLYPH_CELL,
                            left + (column + 1) * GLYPH_CELL, MARGIN + (row + 1) * GLYPH_CELL, INK);
            }
        }
    }
}

}  // namespace

void DrawSide(const DeviceScanParams& params, int32_t side, const SideLook& look, uint8_t* image) {
    const size_t bytes = static_cast<size_t>(params.BytesPerLine) * params.LineNum;
    // A fill value takes precedence over blank and covers the row padding too.
    if (look.fill >= 0) {
        memset(image, look.fill, bytes);
        return;
    }
    // One byte can stand for the whole paper colour only while its three components are equal.
    memset(image, PAPER.r, bytes);
    if (look.blank) return;
    Canvas canvas(params, image);
    DrawNumber(canvas, side);
    canvas.Fill(MARGIN, BAND_TOP, canvas.Width() - MARGIN, BAND_TOP + BAND_HEIGHT,
                BANDS[(side - 1) % std::size(BANDS)]);
    // Lines of "text" of lengths that differ from line to line and from side to side.
    const int32_t textWidth = canvas.Width() - 2 * MARGIN;
    // Stops before a line would reach the bottom margin; a page too short gets no lines.
    for (int32_t line = 0, top = TEXT_TOP; top + TEXT_HEIGHT < canvas.Length() - MARGIN;
         ++line, top += TEXT_PITCH) {
        // Side 1 starts with 40 + 23 = 63 percent, and its next line gets 40 + 60 % 51 = 49.
        const int32_t share = 40 + (line * 37 + side * 23) % 51;  // 40 to 90 percent
        canvas.Fill(MARGIN, top, MARGIN + textWidth * share / 100, top + TEXT_HEIGHT, TEXT_INK);
    }
}

// After the header come pairs of a count byte and one pixel's samples: a grey row 255, 255, 20
// gives 2, 255, 1, 20. Row padding is left out.
std::vector<uint8_t> Compress(const DeviceScanParams& params, const uint8_t* image) {
    const uint32_t channels = params.BitsPerPixel == 24 ? 3 : 1;
    CompressedPageHeader header{COMPRESSED_PAGE_MAGIC, params.PixelNum, params.LineNum, channels};
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(&header),
                             reinterpret_cast<const uint8_t*>(&header) + sizeof header);
    for (uint32_t y = 0; y < params.LineNum; ++y) {
        const uint8_t* row = image + static_cast<size_t>(y) * params.BytesPerLine;
        for (uint32_t x = 0; x < params.PixelNum;) {
            const uint8_t* pixel = row + static_cast<size_t>(x) * channels;
            uint32_t run = 1;
            // Runs end with the row, so a reader finds the next row by adding counts up to
            // PixelNum. The limit must fit the single count byte.
            while (x + run < params.PixelNum && run < COMPRESSED_RUN_LIMIT &&
                   memcmp(pixel, row + static_cast<size_t>(x + run) * channels, channels) == 0) {
                ++run;
            }
            out.push_back(static_cast<uint8_t>(run));
            out.insert(out.end(), pixel, pixel + channels);
            x += run;
        }
    }
    return out;
}

}  // namespace sheets

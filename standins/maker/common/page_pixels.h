#pragma once
// Pixels of a page as the driver hands them to the maker's image libraries: packed rows with no
// filler; a bitonal bit of 1 is white and 0 black, the first pixel of a row in the high bit of its
// first byte (the sense of grey, where 0 is black); colour is three samples (red, green, blue) a
// pixel.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace maker {

// A page's geometry; `bits` is 1, 8 or 24.
struct PageShape {
    uint32_t width = 0, length = 0;
    uint32_t bits = 8;

    uint32_t BytesPerLine() const { return bits == 1 ? (width + 7) / 8 : width * (bits / 8); }
    size_t Bytes() const { return static_cast<size_t>(BytesPerLine()) * length; }
    uint32_t BytesPerPixel() const { return bits == 1 ? 0 : bits / 8; }
};

inline bool BitAt(const uint8_t* row, uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }
inline void SetBit(uint8_t* row, uint32_t x, bool set) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
    row[x / 8] = set ? static_cast<uint8_t>(row[x / 8] | mask) : static_cast<uint8_t>(row[x / 8] & ~mask);
}

// A bitonal pixel by what it shows: a clear bit is black.
inline bool IsBlack(const uint8_t* row, uint32_t x) { return !BitAt(row, x); }
inline void SetBlack(uint8_t* row, uint32_t x, bool black) { SetBit(row, x, !black); }

// Copies pixel (sx, sy) of `source` to (dx, dy) of `target`; both pages have the same depth.
inline void CopyPixel(const uint8_t* source, const PageShape& from, uint32_t sx, uint32_t sy, uint8_t* target,
                      const PageShape& to, uint32_t dx, uint32_t dy) {
    const uint8_t* in = source + static_cast<size_t>(sy) * from.BytesPerLine();
    uint8_t* out = target + static_cast<size_t>(dy) * to.BytesPerLine();
    if (from.bits == 1) {
        SetBit(out, dx, BitAt(in, sx));
        return;
    }
    const uint32_t size = from.BytesPerPixel();
    memcpy(out + dx * size, in + sx * size, size);
}

// Where a pixel of the turned or mirrored page comes from.
enum class Turn { Clockwise, CounterClockwise, HalfTurn, Mirror };

// The page turned or mirrored, as a new image; `shape` becomes the new page's.
inline std::vector<uint8_t> Turned(const uint8_t* image, PageShape& shape, Turn turn) {
    const PageShape from = shape;
    PageShape to = from;
    if (turn == Turn::Clockwise || turn == Turn::CounterClockwise) std::swap(to.width, to.length);
    std::vector<uint8_t> result(to.Bytes(), 0);
    for (uint32_t y = 0; y < to.length; ++y) {
        for (uint32_t x = 0; x < to.width; ++x) {
            uint32_t sx = x, sy = y;
            switch (turn) {
                case Turn::Clockwise:  // the left column becomes the top row
                    sx = y, sy = from.length - 1 - x;
                    break;
                case Turn::CounterClockwise:  // the top row becomes the left column
                    sx = from.width - 1 - y, sy = x;
                    break;
                case Turn::HalfTurn:
                    sx = from.width - 1 - x, sy = from.length - 1 - y;
                    break;
                case Turn::Mirror:
                    sx = from.width - 1 - x;
                    break;
            }
            CopyPixel(image, from, sx, sy, result.data(), to, x, y);
        }
    }
    shape = to;
    return result;
}

// The grey value of a pixel: a bitonal pixel is 0 (black) or 255 (white), a colour one its
// luminance.
inline uint8_t GreyAt(const uint8_t* image, const PageShape& shape, uint32_t x, uint32_t y) {
    const uint8_t* row = image + static_cast<size_t>(y) * shape.BytesPerLine();
    if (shape.bits == 1) return IsBlack(row, x) ? 0 : 255;
    if (shape.bits == 8) return row[x];
    const uint8_t* rgb = row + 3 * x;
    return static_cast<uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000);
}

}  // namespace maker

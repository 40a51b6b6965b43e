// Halftone screening of grey pages before they are packed to one bit a pixel: sixteen threshold
// matrices, and error diffusion for what a matrix cannot do.

#include <algorithm>

#include "engine/image_processor.h"
#include "engine/trace_log.h"

namespace {

constexpr int MATRIX_SIZE = 8;
// Patterns 0 to 15 index the matrix table directly, so this count, the table and
// ERROR_DIFFUSION_PATTERN have to change together.
constexpr int MATRIX_COUNT = 16;
// Pattern numbers from this one on diffuse the error instead of screening with a matrix.
constexpr int ERROR_DIFFUSION_PATTERN = 16;
// This method number diffuses the error without a look at m_halftonePatterns, whatever stands at
// that index.
constexpr int32_t ERROR_DIFFUSION_METHOD = 8;

constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 255;
constexpr int DIFFUSION_THRESHOLD = 127;  // above it a pixel becomes white

// A pixel becomes white where its value lies above the matrix entry at its place, the matrix
// repeated over the page.
// clang-format off
const uint8_t HALFTONE_MATRICES[MATRIX_COUNT][MATRIX_SIZE][MATRIX_SIZE] = {
    // 0: clustered dot at 45 degrees
    {{127, 201, 174, 147, 120,  46,  73, 100},
     {103,  83,  56, 110, 137, 157, 184, 130},
     {186, 106,  50,  18,  22,  54, 110, 190},
     {146,  74,  26,   2,   6,  30,  78, 150},
     {154,  82,  34,  10,  14,  38,  86, 158},
     {194, 114,  58,  42,  46,  62, 118, 198},
     {226, 162, 122,  90,  94, 126, 166, 230},
     {250, 234, 202, 170, 174, 206, 238, 254}},
    // 1: ordered dither
    {{  2, 130,  34, 162,  10, 138,  42, 170},
     {194,  66, 226,  98, 202,  74, 234, 106},
     { 50, 178,  18, 146,  58, 186,  26, 154},
     {242, 114, 210,  82, 250, 122, 218,  90},
     { 14, 142,  46, 174,   6, 134,  38, 166},
     {206,  78, 238, 110, 198,  70, 230, 102},
     { 62, 190,  30, 158,  54, 182,  22, 150},
     {254, 126, 222,  94, 246, 118, 214,  86}},
    // 2: ordered dither, transposed
    {{  2, 194,  50, 242,  14, 206,  62, 254},
     {130,  66, 178, 114, 142,  78, 190, 126},
     { 34, 226,  18, 210,  46, 238,  30, 222},
     {162,  98, 146,  82, 174, 110, 158,  94},
     { 10, 202,  58, 250,   6, 198,  54, 246},
     {138,  74, 186, 122, 134,  70, 182, 118},
     { 42, 234,  26, 218,  38, 230,  22, 214},
     {170, 106, 154,  90, 166, 102, 150,  86}},
    // 3: ordered dither, mirrored
    {{170,  42, 138,  10, 162,  34, 130,   2},
     {106, 234,  74, 202,  98, 226,  66, 194},
     {154,  26, 186,  58, 146,  18, 178,  50},
     { 90, 218, 122, 250,  82, 210, 114, 242},
     {166,  38, 134,   6, 174,  46, 142,  14},
     {102, 230,  70, 198, 110, 238,  78, 206},
     {150,  22, 182,  54, 158,  30, 190,  62},
     { 86, 214, 118, 246,  94, 222, 126, 254}},
    // 4: ordered dither, upside down
    {{254, 126, 222,  94, 246, 118, 214,  86},
     { 62, 190,  30, 158,  54, 182,  22, 150},
     {206,  78, 238, 110, 198,  70, 230, 102},
     { 14, 142,  46, 174,   6, 134,  38, 166},
     {242, 114, 210,  82, 250, 122, 218,  90},
     { 50, 178,  18, 146,  58, 186,  26, 154},
     {194,  66, 226,  98, 202,  74, 234, 106},
     {  2, 130,  34, 162,  10, 138,  42, 170}},
    // 5: round dot
    {{242, 210, 178, 130, 134, 182, 214, 246},
     {218, 138,  98,  66,  70, 102, 142, 222},
     {186, 106,  50,  18,  22,  54, 110, 190},
     {146,  74,  26,   2,   6,  30,  78, 150},
     {154,  82,  34,  10,  14,  38,  86, 158},
     {194, 114,  58,  42,  46,  62, 118, 198},
     {226, 162, 122,  90,  94, 126, 166, 230},
     {250, 234, 202, 170, 174, 206, 238, 254}},
    // 6: diamond dot
    {{242, 210, 162,  98, 102, 166, 214, 246},
     {218, 170, 106,  50,  54, 110, 174, 222},
     {178, 114,  58,  18,  22,  62, 118, 182},
     {122,  66,  26,   2,   6,  30,  70, 126},
     {130,  74,  34,  10,  14,  38,  78, 134},
     {186, 138,  82,  42,  46,  86, 142, 190},
     {226, 194, 146,  90,  94, 150, 198, 230},
     {250, 234, 202, 154, 158, 206, 238, 254}},
    // 7: square dot
    {{146, 150, 154, 158, 162, 166, 170, 174},
     {178,  66,  70,  74,  78,  82,  86, 182},
     {186,  90,  18,  22,  26,  30,  94, 190},
     {194,  98,  34,   2,   6,  38, 102, 198},
     {202, 106,  42,  10,  14,  46, 110, 206},
     {210, 114,  50,  54,  58,  62, 118, 214},
     {218, 122, 126, 130, 134, 138, 142, 222},
     {226, 230, 234, 238, 242, 246, 250, 254}},
    // 8: elliptic dot
    {{242, 226, 210, 194, 198, 214, 230, 246},
     {178, 162, 146, 130, 134, 150, 166, 182},
     {114,  98,  66,  50,  54,  70, 102, 118},
     { 82,  34,  18,   2,   6,  22,  38,  86},
     { 90,  42,  26,  10,  14,  30,  46,  94},
     {122, 106,  74,  58,  62,  78, 110, 126},
     {186, 170, 154, 138, 142, 158, 174, 190},
     {250, 234, 218, 202, 206, 222, 238, 254}},
    // 9: horizontal lines
    {{242, 226, 210, 194, 198, 214, 230, 246},
     {178, 162, 146, 130, 134, 150, 166, 182},
     {114,  98,  82,  66,  70,  86, 102, 118},
     { 50,  34,  18,   2,   6,  22,  38,  54},
     { 58,  42,  26,  10,  14,  30,  46,  62},
     {122, 106,  90,  74,  78,  94, 110, 126},
     {186, 170, 154, 138, 142, 158, 174, 190},
     {250, 234, 218, 202, 206, 222, 238, 254}},
    // 10: vertical lines
    {{242, 178, 114,  50,  54, 118, 182, 246},
     {226, 162,  98,  34,  38, 102, 166, 230},
     {210, 146,  82,  18,  22,  86, 150, 214},
     {194, 130,  66,   2,   6,  70, 134, 198},
     {202, 138,  74,  10,  14,  78, 142, 206},
     {218, 154,  90,  26,  30,  94, 158, 222},
     {234, 170, 106,  42,  46, 110, 174, 238},
     {250, 186, 122,  58,  62, 126, 190, 254}},
    // 11: two dots at 45 degrees
    {{ 98,  34,  38, 102, 194, 130, 134, 198},
     { 42,   2,   6,  46, 138, 226, 230, 142},
     { 50,  10,  14,  54, 146, 234, 238, 150},
     {106,  58,  62, 110, 202, 154, 158, 206},
     {210, 162, 166, 214, 114,  66,  70, 118},
     {170, 242, 246, 174,  74,  18,  22,  78},
     {178, 250, 254, 182,  82,  26,  30,  86},
     {218, 186, 190, 222, 122,  90,  94, 126}},
    // 12: diagonal lines
    {{162,  98,  34,   2,  38, 102, 166, 226},
     {106,  42,   6,  46, 110, 170, 230, 174},
     { 50,  10,  54, 114, 178, 234, 182, 118},
     { 14,  58, 122, 186, 238, 190, 126,  62},
     { 66, 130, 194, 242, 198, 134,  70,  18},
     {138, 202, 246, 206, 142,  74,  22,  78},
     {210, 250, 214, 146,  82,  26,  86, 150},
     {254, 218, 154,  90,  30,  94, 158, 222}},
    // 13: scattered
    {{146, 186, 118, 250,  30, 102, 198, 158},
     {110, 194,  34, 134,  98, 150,  94, 166},
     {242,  18,  74,  90, 138, 170, 190,  62},
     {162, 222,   2,  58, 230, 130, 154, 214},
     {246, 238, 106,  26, 126, 254, 182,   6},
     { 78, 114,  42, 206, 202,  66, 218,  22},
     { 46,  10, 234, 178,  70, 122,  82,  38},
     { 50,  14, 174,  86, 142, 210, 226,  54}},
    // 14: scattered, second seed
    {{178,  54,  26,  50,  18,  66, 166,  22},
     { 58, 126, 150, 158,  38, 190,  74, 186},
     {226, 162,   6, 202,  14, 198,  98, 102},
     {214,  86, 138,  46, 134, 238, 142,  42},
     { 90, 222, 218, 250, 122, 170,  70,  94},
     {182,  62, 230, 194,  34,   2,  30, 254},
     {234,  78, 106, 174, 210, 118, 242, 206},
     {154,  82, 114,  10, 110, 246, 146, 130}},
    // 15: ordered dither
    {{  6, 238,  62, 222,  10, 226,  50, 210},
     {178,  66, 214,  98, 186,  74, 230, 106},
     { 42, 162,  18, 138,  54, 170,  26, 146},
     {242, 114, 194,  82, 250, 122, 202,  90},
     { 14, 134,  38, 158,   2, 130,  34, 154},
     {190,  78, 234, 110, 182,  70, 218, 102},
     { 58, 174,  30, 150,  46, 166,  22, 142},
     {254, 126, 206,  94, 246, 118, 198,  86}},
};
// clang-format on

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Screens in place. A pixel is judged by its own value and position alone, so the order of the
// loops does not matter. The matrix entries run from 2 to 254, so 0 and 1 stay black and 255 turns
// white under every matrix. A flat grey of 128 under matrix 1 lies above 32 of its 64 entries,
// which turns half of the pixels white.
void Screen(uint8_t* image, const ImageDescription& description,
            const uint8_t (&matrix)[MATRIX_SIZE][MATRIX_SIZE]) {
    for (uint32_t y = 0; y < description.Length; ++y) {
        // Rows start BytesPerLine apart, which may be more than Width; bytes past the width are
        // left alone.
        uint8_t* row = image + static_cast<size_t>(y) * description.BytesPerLine;
        const uint8_t* thresholds = matrix[y % MATRIX_SIZE];
        for (uint32_t x = 0; x < description.Width; ++x) {
            // The comparison is strict, so a value equal to the entry stays black. At row 10,
            // column 9 the remainders pick row 2, entry 1, which is 106 in matrix 0: there 107
            // becomes white and 106 black.
            row[x] = thresholds[x % MATRIX_SIZE] < row[x] ? WHITE : BLACK;
        }
    }
}

// Floyd and Steinberg's weights: 7/16 of a pixel's error to the right, 3/16 below left, 5/16
// below and 1/16 below right; each share truncated towards zero, each neighbour kept in the byte.
void DiffuseError(uint8_t* image, const ImageDescription& description) {
    // Walks the page from the top left, line by line, and depends on that order: a pixel must have
    // received its shares from the left and from the line above before it is decided. The image is
    // its own error store, with the shares added straight to pixels not yet visited, so no extra
    // buffer is needed.
    const uint32_t width = description.Width, length = description.Length;
    const size_t stride = description.BytesPerLine;
    for (uint32_t y = 0; y < length; ++y) {
        uint8_t* row = image + y * stride;
        // The last line has nothing below it; its downward shares are dropped rather than spread
        // elsewhere.
        uint8_t* below = y + 1 < length ? row + stride : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            const int old = row[x];
            const int now = old > DIFFUSION_THRESHOLD ? WHITE : BLACK;
            row[x] = static_cast<uint8_t>(now);
            // A pixel made black passes on its whole value, one made white a remainder of zero or
            // less: 100 gives 100, 200 gives -55. The neighbours grow lighter or darker to make up
            // for it.
            const int error = old - now;
            // The product comes before the division, as 7 / 16 alone would be 0. For an error of
            // 100 the right neighbour gains 43; were it 250 already, the sum of 293 would be held
            // at 255.
            if (x + 1 < width) row[x + 1] = Clamp(row[x + 1] + error * 7 / 16);
            if (!below) continue;
            // For the same error of 100 the three pixels below gain 18, 31 and 6. With the 43 to
            // the right that makes 98; the 2 lost to truncation are not carried on. The first
            // column skips the left share and the last column the right ones, since those places
            // lie outside the line's pixels.
            if (x > 0) below[x - 1] = Clamp(below[x - 1] + error * 3 / 16);
            below[x] = Clamp(below[x] + error * 5 / 16);
            if (x + 1 < width) below[x + 1] = Clamp(below[x + 1] + error * 1 / 16);
        }
    }
}

}  // namespace

// Picks the pattern for a method and works on the image in place. The method is an index into
// m_halftonePatterns, whose entry names a matrix or, from 16 on, error diffusion. Method 8, a
// negative one and one beyond the table keep the diffusion set as the start value, so no method
// number is refused.
void ImageProcessor::HalftoneImage(uint8_t* image, const ImageDescription& description, int32_t method) {
    int pattern = ERROR_DIFFUSION_PATTERN;
    // The range has to be tested before the table is read. sizeof counts bytes, which equals the
    // number of entries only while each entry takes one byte.
    if (method != ERROR_DIFFUSION_METHOD && method >= 0 &&
        method < static_cast<int32_t>(sizeof m_halftonePatterns)) {
        pattern = m_halftonePatterns[method];
    }
    Trace().Number("HalftoneImage", pattern, "In ");
    // Another depth leaves the image untouched, as both routines below take one byte as one pixel.
    if (description.BitsPerPixel != 8) return;  // only grey pages are screened
    // This bound also keeps the index from running past the end of the matrix table; entries from
    // 16 up all diffuse alike.
    if (pattern < MATRIX_COUNT) {
        Screen(image, description, HALFTONE_MATRICES[pattern]);
    } else {
        Trace().Number("Error diffusion", TRACE_NO_VALUE);
        DiffuseError(image, description);
    }
}

/*
 * Turns page pixels held in memory into an uncompressed bitmap: the format and byte count are
 * checked, the palette and headers are worked out, then everything is written front to back. The
 * file is opened only after the checks, so a refused page leaves an existing file at that path
 * untouched. All sizes are known before the first write, so nothing has to be patched afterwards.
 */
#include "bitmap_file.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace isishost {

namespace {

constexpr WORD BITMAP_FILE_MARK = 0x4D42;  // "BM"
constexpr int32_t WHITE_IS_ZERO = 0;
constexpr double INCHES_PER_METRE = 39.37;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WriteBitmapFile(const std::string& path, const ScannedPage& page) {
    const PageFormat& format = page.format;
    const int32_t bitsPerPixel = format.bitsPerSample * format.samplesPerPixel;
    if (format.width <= 0 || format.length <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) ||
        format.compression != 1) {
        return false;
    }
    const size_t sourceLine = static_cast<size_t>(format.BytesPerLine());
    // The row loop reads this many bytes with no check of its own. Surplus bytes are ignored.
    if (page.bytes.size() < sourceLine * static_cast<size_t>(format.length)) return false;

    // Palette: entry 0 is what a zero sample means.
    const int paletteSize = bitsPerPixel == 24 ? 0 : (bitsPerPixel == 1 ? 2 : 256);
    std::vector<RGBQUAD> palette(static_cast<size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
        // Two entries must span the full range, 0 and 255; with 256 the index is the level. When
        // zero means white, the order flips: entry 0 becomes 255, the last entry 0.
        const int level = paletteSize == 2 ? i * 255 : i;
        const BYTE shown = static_cast<BYTE>(format.photometric == WHITE_IS_ZERO ? 255 - level : level);
        palette[static_cast<size_t>(i)] = RGBQUAD{shown, shown, shown, 0};
    }
    // Bitmap rows take a multiple of four bytes: 10 source bytes become 12, and 12 stay 12.
    const size_t fileLine = (sourceLine + 3) & ~size_t{3};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = format.width;
    info.biHeight = format.length;  // rows bottom-up
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(fileLine * static_cast<size_t>(format.length));
    // A zero denominator gives 0, which leaves the resolution unstated. 96 dpi gives 3779.52,
    // rounded to 3780.
    const double dpi = format.xResolution.den ? double(format.xResolution.num) / format.xResolution.den : 0;
    info.biXPelsPerMeter = info.biYPelsPerMeter = static_cast<LONG>(dpi * INCHES_PER_METRE + 0.5);
    info.biClrUsed = static_cast<DWORD>(paletteSize);
    BITMAPFILEHEADER header{};
    header.bfType = BITMAP_FILE_MARK;
    header.bfOffBits = static_cast<DWORD>(sizeof header + sizeof info + palette.size() * sizeof(RGBQUAD));
    header.bfSize = header.bfOffBits + info.biSizeImage;

    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool written = std::fwrite(&header, sizeof header, 1, file.get()) == 1 &&
                   std::fwrite(&info, sizeof info, 1, file.get()) == 1 &&
                   (palette.empty() || std::fwrite(palette.data(), sizeof(RGBQUAD), palette.size(), file.get()) ==
                                           palette.size());
    // The copy below overwrites only the first sourceLine bytes, so the padding stays zero in each
    // row.
    std::vector<uint8_t> row(fileLine, 0);
    for (int32_t y = format.length - 1; written && y >= 0; --y) {
        const uint8_t* source = page.bytes.data() + static_cast<size_t>(y) * sourceLine;
        std::copy(source, source + sourceLine, row.begin());
        if (bitsPerPixel == 24) {
            for (size_t x = 0; x + 2 < sourceLine; x += 3) std::swap(row[x], row[x + 2]);  // RGB to BGR
        }
        written = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    return written;
}

}  // namespace isishost

// The maker's image-primitive library. The primitives a page's pixels depend on do real work:
// grey conversion, threshold, mirror, the turns, the resolution changes, the pixel boundary and
// the watermark text, which GDI renders. The raw and TIFF writers serve the diagnostic files.
// The entries the driver never calls refuse.
//
// Every primitive works in place on the image it is given (the resolution increase writes into
// the new buffer it is given) and updates the description when the geometry or format changes.
// Bitonal pixels have the sense of grey ones: a bit of 1 is white, 0 black.

#include <windows.h>

#include "platform/gdi_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/maker_standin.h"
#include "common/page_pixels.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "ruza";
constexpr int32_t PRIMITIVE_REFUSED = -1;
constexpr int32_t WRITE_FAILED = -1;

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

int32_t Refuse(const char* entry) {
    if (auto failure = maker::FailureOf(entry)) return Answer(entry, *failure);
    return Answer(entry, PRIMITIVE_REFUSED);
}

bool WriteFileBytes(const char* path, const void* first, size_t firstBytes, const void* second,
                    size_t secondBytes) {
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    const bool written = fwrite(first, 1, firstBytes, file) == firstBytes &&
                         (secondBytes == 0 || fwrite(second, 1, secondBytes, file) == secondBytes);
    return fclose(file) == 0 && written;
}

// A baseline TIFF of one uncompressed strip: header, then the directory, then its values, then
// the rows.
class TiffHeader {
public:
    explicit TiffHeader(const ImageDescription& image) {
        enum : uint16_t { SHORT = 3, LONG = 4, RATIONAL = 5 };
        constexpr uint16_t kEntries = 12;
        const bool colour = image.ImageType == 2;
        const uint32_t directoryEnd = 8 + 2 + kEntries * 12 + 4;
        const uint32_t bitsOffset = directoryEnd;
        const uint32_t xResolutionOffset = bitsOffset + 6;
        const uint32_t yResolutionOffset = xResolutionOffset + 8;
        const uint32_t dataOffset = yResolutionOffset + 8;
        const uint16_t bits = image.ImageType == 0 ? 1 : 8;
        const uint16_t photometric = colour ? 2 : 1;  // RGB; black is zero, for bitonal as for grey

        Bytes("II*\0", 4);
        Long(8);
        Short(kEntries);
        Entry(256, LONG, 1, image.Width);
        Entry(257, LONG, 1, image.Length);
        Entry(258, SHORT, colour ? 3 : 1, colour ? bitsOffset : bits);
        Entry(259, SHORT, 1, 1);
        Entry(262, SHORT, 1, photometric);
        Entry(273, LONG, 1, dataOffset);
        Entry(277, SHORT, 1, colour ? 3 : 1);
        Entry(278, LONG, 1, image.Length);
        Entry(279, LONG, 1, image.BytesPerLine * image.Length);
        Entry(282, RATIONAL, 1, xResolutionOffset);
        Entry(283, RATIONAL, 1, yResolutionOffset);
        Entry(296, SHORT, 1, 2);  // inches
        Long(0);
        for (int i = 0; i < 3; ++i) Short(8);
        Long(image.XResolution), Long(1);
        Long(image.YResolution), Long(1);
    }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    void Bytes(const char* bytes, size_t count) { m_bytes.insert(m_bytes.end(), bytes, bytes + count); }
    void Short(uint16_t value) { m_bytes.push_back(value & 0xFF), m_bytes.push_back(value >> 8); }
    void Long(uint32_t value) { Short(value & 0xFFFF), Short(value >> 16); }
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Short(tag), Short(type), Long(count);
        if (type == 3 && count == 1) {
            Short(static_cast<uint16_t>(value)), Short(0);
        } else {
            Long(value);
        }
    }
    std::vector<uint8_t> m_bytes;
};

constexpr int32_t BAD_IMAGE = -2;                     // no image, or not of the kind the primitive works on
constexpr uint8_t BITONAL = 0, GREY = 1, COLOUR = 2;  // ImageType

maker::PageShape ShapeOf(const ImageDescription& description) {
    return {description.Width, description.Length, description.BitsPerPixel};
}

void Describe(ImageDescription& description, const maker::PageShape& shape) {
    description.Width = shape.width;
    description.Length = shape.length;
    description.BitsPerPixel = static_cast<uint8_t>(shape.bits);
    description.ImageType = shape.bits == 1 ? BITONAL : shape.bits == 8 ? GREY : COLOUR;
    description.BytesPerLine = shape.BytesPerLine();
}

bool Usable(const void* image, const ImageDescription* description) {
    return image && description && description->Width && description->Length &&
           (description->BitsPerPixel == 1 || description->BitsPerPixel == 8 ||
            description->BitsPerPixel == 24);
}

// A failure [Fail] asks of the entry, or BAD_IMAGE for an image it cannot work on.
std::optional<int32_t> Refusal(const char* entry, bool usable) {
    if (auto failure = maker::FailureOf(entry)) return failure;
    if (!usable) return BAD_IMAGE;
    return std::nullopt;
}

int32_t Turn(const char* entry, void* image, ImageDescription* description, maker::Turn turn) {
    if (auto refusal = Refusal(entry, Usable(image, description))) return Answer(entry, *refusal);
    maker::PageShape shape = ShapeOf(*description);
    const std::vector<uint8_t> turned = maker::Turned(static_cast<uint8_t*>(image), shape, turn);
    memcpy(image, turned.data(), turned.size());
    Describe(*description, shape);
    if (turn == maker::Turn::Clockwise || turn == maker::Turn::CounterClockwise) {
        std::swap(description->XResolution, description->YResolution);
    }
    return Answer(entry, 0);
}

// Nearest-neighbour scaling into `target` (which may be the source: a smaller page is written
// from a copy).
void Scale(const uint8_t* source, const maker::PageShape& from, uint8_t* target, const maker::PageShape& to) {
    const std::vector<uint8_t> copy(source, source + from.Bytes());
    memset(target, 0, to.Bytes());
    for (uint32_t y = 0; y < to.length; ++y) {
        const uint32_t sy = static_cast<uint32_t>(static_cast<uint64_t>(y) * from.length / to.length);
        for (uint32_t x = 0; x < to.width; ++x) {
            const uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * from.width / to.width);
            maker::CopyPixel(copy.data(), from, sx, sy, target, to, x, y);
        }
    }
}

uint32_t Scaled(uint32_t value, uint32_t to, uint32_t from) {
    return static_cast<uint32_t>((static_cast<uint64_t>(value) * to + from / 2) / from);
}

// The watermark's font, as SetRUZAParameter last gave it.
RuzaParameters g_watermarkFont{};

namespace WatermarkPlace {
constexpr int32_t TOP = 0, MIDDLE = 1, BOTTOM = 2, CUSTOM = 3;
}
namespace WatermarkTurn {
constexpr int32_t STACKED = 361, STACKED_INVERTED = 362;
}
namespace WatermarkAttribute {
constexpr int32_t UNDERLINE = 1, LARGE = 2, BOLD = 3;
}
constexpr uint8_t INK_LEVEL = 128;  // a rendered sample at least this bright is ink


// The text's ink, one byte a pixel (1 ink), upright, in a box of its own size.
struct TextMask {
    maker::PageShape shape{0, 0, 8};
    std::vector<uint8_t> ink;
};

// Renders the text white on black into a memory bitmap and keeps where the ink fell; stacked
// texts put one character on each line.
bool RenderText(const char* text, int32_t attribute, int32_t size, bool stacked, TextMask& mask) {
    OwnedDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return false;
    const int height = std::max<int32_t>(size, 1) * (attribute == WatermarkAttribute::LARGE ? 3 : 2) / 2;
    const char* face = g_watermarkFont.Font ? "MS Mincho" : "MS Gothic";
    OwnedGdiObject font(
        CreateFontA(-height, 0, 0, 0, attribute == WatermarkAttribute::BOLD ? FW_BOLD : FW_NORMAL, FALSE,
                    attribute == WatermarkAttribute::UNDERLINE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face));
    if (!font) return false;
    SelectedObject selectedFont(dc.get(), font.get());

    const std::string all = text;
    std::vector<std::string> lines;
    if (stacked) {
        for (char c : all) lines.emplace_back(1, c);
    } else {
        lines.push_back(all);
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    LONG width = 1;
    for (const std::string& line : lines) {
        SIZE extent{};
        GetTextExtentPoint32A(dc.get(), line.c_str(), static_cast<int>(line.size()), &extent);
        width = std::max(width, extent.cx);
    }
    const LONG length = std::max<LONG>(metrics.tmHeight * static_cast<LONG>(lines.size()), 1);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -length;  // first row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedGdiObject section(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits) return false;
    memset(bits, 0, static_cast<size_t>(width) * length * 4);
    {
        SelectedObject selectedBitmap(dc.get(), section.get());
        SetTextColor(dc.get(), RGB(255, 255, 255));
        SetBkMode(dc.get(), TRANSPARENT);
        for (size_t i = 0; i < lines.size(); ++i) {
            TextOutA(dc.get(), 0, static_cast<int>(i) * metrics.tmHeight, lines[i].c_str(),
                     static_cast<int>(lines[i].size()));
        }
        GdiFlush();
    }
    mask.shape = {static_cast<uint32_t>(width), static_cast<uint32_t>(length), 8};
    mask.ink.assign(mask.shape.Bytes(), 0);
    const auto* pixels = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < mask.ink.size(); ++i) mask.ink[i] = pixels[4 * i + 1] >= INK_LEVEL;
    return true;
}

// Stamps the mask's ink into the page in `colour` (0x00BBGGRR), its top left corner at (left, top).
// On a bitonal page a dark colour's ink is black, a light one's white.
void Stamp(uint8_t* image, const maker::PageShape& page, const TextMask& mask, int64_t left, int64_t top,
           uint32_t colour) {
    const uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    const uint8_t grey = static_cast<uint8_t>((299 * red + 587 * green + 114 * blue) / 1000);
    for (uint32_t y = 0; y < mask.shape.length; ++y) {
        const int64_t py = top + y;
        if (py < 0 || py >= page.length) continue;
        uint8_t* row = image + static_cast<size_t>(py) * page.BytesPerLine();
        for (uint32_t x = 0; x < mask.shape.width; ++x) {
            const int64_t px = left + x;
            if (px < 0 || px >= page.width || !mask.ink[static_cast<size_t>(y) * mask.shape.width + x])
                continue;
            if (page.bits == 1) {
                maker::SetBlack(row, static_cast<uint32_t>(px), grey < INK_LEVEL);
            } else if (page.bits == 8) {
                row[px] = grey;
            } else {
                uint8_t* rgb = row + 3 * px;
                rgb[0] = red, rgb[1] = green, rgb[2] = blue;
            }
        }
    }
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI WriteDataToRaw(const char* path, const void* data, uint32_t bytes) {
    if (auto failure = maker::FailureOf("WriteDataToRaw")) return Answer("WriteDataToRaw", *failure);
    if (!path || !data) return Answer("WriteDataToRaw", WRITE_FAILED);
    return Answer("WriteDataToRaw", WriteFileBytes(path, data, bytes, nullptr, 0) ? 0 : WRITE_FAILED);
}

__declspec(dllexport) int32_t ISISAPI
    WriteDataToTIFF(const char* path, const void* data, ImageDescription description) {
    if (auto failure = maker::FailureOf("WriteDataToTIFF")) return Answer("WriteDataToTIFF", *failure);
    if (!path || !data) return Answer("WriteDataToTIFF", WRITE_FAILED);
    const TiffHeader header(description);
    const size_t rows = static_cast<size_t>(description.BytesPerLine) * description.Length;
    return Answer(
        "WriteDataToTIFF",
        WriteFileBytes(path, header.Data().data(), header.Data().size(), data, rows) ? 0 : WRITE_FAILED);
}

__declspec(dllexport) int32_t ISISAPI ColorToGray(void* image, ImageDescription* description) {
    if (auto refusal = Refusal("ColorToGray", Usable(image, description) && description->BitsPerPixel == 24))
        return Answer("ColorToGray", *refusal);
    const maker::PageShape colour = ShapeOf(*description);
    const maker::PageShape grey{colour.width, colour.length, 8};
    auto* pixels = static_cast<uint8_t*>(image);
    // Each grey row is shorter than its colour row, so rows written never overtake rows read.
    for (uint32_t y = 0; y < colour.length; ++y) {
        for (uint32_t x = 0; x < colour.width; ++x) {
            pixels[static_cast<size_t>(y) * grey.BytesPerLine() + x] = maker::GreyAt(pixels, colour, x, y);
        }
    }
    Describe(*description, grey);
    return Answer("ColorToGray", 0);
}

// A grey value at or above the threshold becomes white (a bit of 1), one below it black.
__declspec(dllexport) int32_t ISISAPI
    GrayToBW(void* image, ImageDescription* description, int32_t threshold) {
    if (auto refusal = Refusal("GrayToBW", Usable(image, description) && description->BitsPerPixel == 8))
        return Answer("GrayToBW", *refusal);
    const maker::PageShape grey = ShapeOf(*description);
    const maker::PageShape bitonal{grey.width, grey.length, 1};
    auto* pixels = static_cast<uint8_t*>(image);
    std::vector<uint8_t> row(bitonal.BytesPerLine());
    for (uint32_t y = 0; y < grey.length; ++y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * grey.BytesPerLine();
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < grey.width; ++x) maker::SetBlack(row.data(), x, in[x] < threshold);
        memcpy(pixels + static_cast<size_t>(y) * bitonal.BytesPerLine(), row.data(), row.size());
    }
    Describe(*description, bitonal);
    return Answer("GrayToBW", 0);
}

__declspec(dllexport) int32_t ISISAPI MirrorImage(void* image, ImageDescription* description) {
    return Turn("MirrorImage", image, description, maker::Turn::Mirror);
}
__declspec(dllexport) int32_t ISISAPI RotateCW90Image(void* image, ImageDescription* description) {
    return Turn("RotateCW90Image", image, description, maker::Turn::Clockwise);
}
__declspec(dllexport) int32_t ISISAPI RotateCCW90Image(void* image, ImageDescription* description) {
    return Turn("RotateCCW90Image", image, description, maker::Turn::CounterClockwise);
}
__declspec(dllexport) int32_t ISISAPI Rotate180Image(void* image, ImageDescription* description) {
    return Turn("Rotate180Image", image, description, maker::Turn::HalfTurn);
}

// Lowers the resolution to `resolution`, in place; the source is the destination.
__declspec(dllexport) int32_t ISISAPI DeleteXYPixel(void* destination, const void* source, int32_t resolution,
                                                    int32_t length, ImageDescription* description) {
    const bool usable = Usable(source, description) && destination && resolution > 0 &&
                        static_cast<uint32_t>(resolution) <= description->XResolution &&
                        static_cast<uint32_t>(length) == description->Length;
    if (auto refusal = Refusal("DeleteXYPixel", usable)) return Answer("DeleteXYPixel", *refusal);
    const maker::PageShape from = ShapeOf(*description);
    const uint32_t y = description->YResolution ? description->YResolution : description->XResolution;
    const maker::PageShape to{std::max(1u, Scaled(from.width, resolution, description->XResolution)),
                              std::max(1u, Scaled(from.length, resolution, y)), from.bits};
    Scale(static_cast<const uint8_t*>(source), from, static_cast<uint8_t*>(destination), to);
    Describe(*description, to);
    description->XResolution = description->YResolution = static_cast<uint32_t>(resolution);
    return Answer("DeleteXYPixel", 0);
}

// Enlarges the page to `width` x `length` into a new buffer of that size.
__declspec(dllexport) int32_t ISISAPI InsertXYPixel(void* destination, const void* source, int32_t width,
                                                    int32_t length, ImageDescription* description) {
    const bool usable = Usable(source, description) && destination && width > 0 && length > 0 &&
                        static_cast<uint32_t>(width) >= description->Width &&
                        static_cast<uint32_t>(length) >= description->Length;
    if (auto refusal = Refusal("InsertXYPixel", usable)) return Answer("InsertXYPixel", *refusal);
    const maker::PageShape from = ShapeOf(*description);
    const maker::PageShape to{static_cast<uint32_t>(width), static_cast<uint32_t>(length), from.bits};
    Scale(static_cast<const uint8_t*>(source), from, static_cast<uint8_t*>(destination), to);
    description->XResolution = Scaled(description->XResolution, to.width, from.width);
    description->YResolution = Scaled(description->YResolution, to.length, from.length);
    Describe(*description, to);
    return Answer("InsertXYPixel", 0);
}

// Widens a bitonal page to a multiple of `multiple` pixels: the bytes stay, the new pixels are
// white.
__declspec(dllexport) int32_t ISISAPI
    DoPixelBoundary(void* destination, const void* source, int32_t multiple, ImageDescription* description) {
    const bool usable = Usable(source, description) && destination == source &&
                        description->BitsPerPixel == 1 && multiple > 0 && multiple % 8 == 0;
    if (auto refusal = Refusal("DoPixelBoundary", usable)) return Answer("DoPixelBoundary", *refusal);
    maker::PageShape shape = ShapeOf(*description);
    const uint32_t wide = (shape.width + multiple - 1) / multiple * multiple;
    if (wide / 8 != shape.BytesPerLine()) return Answer("DoPixelBoundary", BAD_IMAGE);  // rows would grow
    auto* pixels = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < shape.length; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * shape.BytesPerLine();
        for (uint32_t x = shape.width; x < wide; ++x) maker::SetBlack(row, x, false);
    }
    shape.width = wide;
    Describe(*description, shape);
    return Answer("DoPixelBoundary", 0);
}

__declspec(dllexport) int32_t ISISAPI SetRUZAParameter(RuzaParameters parameters) {
    if (auto failure = maker::FailureOf("SetRUZAParameter")) return Answer("SetRUZAParameter", *failure);
    g_watermarkFont = parameters;
    maker::Journal(LIBRARY, "SetRUZAParameter font=%d resolution=%d", parameters.Font,
                   parameters.XResolution);
    return Answer("SetRUZAParameter", 0);
}

// Writes `text` into the page: `size` is the height of its characters in pixels, `angle` turns
// it (degrees counter-clockwise, or stacked characters), `position` puts it at the top, in the
// middle or at the foot of the page, centred across, or with its top left corner at (x, y).
__declspec(dllexport) int32_t ISISAPI
    DoWatermark(void* destination, const void* source, int32_t width, int32_t length, int32_t bitsPerPixel,
                const char* text, int32_t attribute, int32_t size, int32_t angle, uint32_t colour,
                int32_t position, int32_t x, int32_t y) {
    const bool usable = destination && source && text && width > 0 && length > 0 &&
                        (bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24);
    if (auto refusal = Refusal("DoWatermark", usable)) return Answer("DoWatermark", *refusal);
    maker::Journal(LIBRARY, "DoWatermark text=%s size=%d angle=%d position=%d x=%d y=%d", text, size, angle,
                   position, x, y);
    const maker::PageShape page{static_cast<uint32_t>(width), static_cast<uint32_t>(length),
                                static_cast<uint32_t>(bitsPerPixel)};
    if (destination != source) memmove(destination, source, page.Bytes());
    if (!*text) return Answer("DoWatermark", 0);

    TextMask mask;
    const bool stacked = angle == WatermarkTurn::STACKED || angle == WatermarkTurn::STACKED_INVERTED;
    if (!RenderText(text, attribute, size, stacked, mask)) return Answer("DoWatermark", -1);
    maker::Turn turn = maker::Turn::Mirror;
    bool turned = true;
    switch (angle) {
        case 90:
            turn = maker::Turn::CounterClockwise;
            break;
        case 180:
        case WatermarkTurn::STACKED_INVERTED:
            turn = maker::Turn::HalfTurn;
            break;
        case 270:
            turn = maker::Turn::Clockwise;
            break;
        default:
            turned = false;
            break;
    }
    if (turned) mask.ink = maker::Turned(mask.ink.data(), mask.shape, turn);

    const int64_t margin = std::max<int32_t>(size, 1) / 2;
    int64_t left = (static_cast<int64_t>(width) - mask.shape.width) / 2;
    int64_t top = 0;
    switch (position) {
        case WatermarkPlace::TOP:
            top = margin;
            break;
        case WatermarkPlace::BOTTOM:
            top = static_cast<int64_t>(length) - mask.shape.length - margin;
            break;
        case WatermarkPlace::CUSTOM:
            left = x, top = y;
            break;
        default:
            top = (static_cast<int64_t>(length) - mask.shape.length) / 2;
            break;
    }
    // A text longer than the page starts at its edge, so that its beginning stays readable.
    if (position != WatermarkPlace::CUSTOM)
        left = std::max<int64_t>(left, 0), top = std::max<int64_t>(top, 0);
    Stamp(static_cast<uint8_t*>(destination), page, mask, left, top, colour);
    return Answer("DoWatermark", 0);
}

// Resolved by the driver and never called.
__declspec(dllexport) int32_t ISISAPI InvertImageEx(void*, ImageDescription*) {
    return Refuse("InvertImageEx");
}
__declspec(dllexport) int32_t ISISAPI FlipImage(void*, ImageDescription*) { return Refuse("FlipImage"); }
__declspec(dllexport) int32_t ISISAPI ReadDataFromRaw(const char*, void*, uint32_t) {
    return Refuse("ReadDataFromRaw");
}
__declspec(dllexport) int32_t ISISAPI DoBlur(void*, ImageDescription*) { return Refuse("DoBlur"); }
__declspec(dllexport) int32_t ISISAPI BWToGray(void*, ImageDescription*) { return Refuse("BWToGray"); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"

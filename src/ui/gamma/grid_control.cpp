// The views' grid: the coordinate maps, the gamma folder and the framed gradient.

#include "ui/gamma/grid_control.h"

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/presets/preset_names.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/isis_runtime.h"
#include "ui/gamma/gamma_manager.h"

namespace {

// Maps gamma values to pixels and back, builds the path of the curve folder, and manages and
// paints the grey gradient behind the views. CreateGradientPixmap has to succeed before Paint will
// show a gradient, since Paint tests the image handle and stops after the frames when it is 0.
// DrawGradient then computes its own samples from the orientation a derived view has set, so that
// field must be right before Paint is called. The two coordinate maps share one margin with the
// frames, which keeps curves inside the framed area.
constexpr int32_t MARGIN = 2;
// The client area less the margins on both sides and the pen's last pixel.
constexpr int32_t MARGINS = 5;

constexpr const char* FALLBACK_FOLDER = "\\derider";
constexpr const char* ISIS_DRIVERS_FOLDER = "ISIS Drivers";
constexpr const char* GAMMA_FOLDER = "Gamma";
constexpr const char* MODEL_FOLDER_FORMAT = "Model %ld";

// The gradient image: one 8-bit grey sample per pixel, uncompressed, 256 dots per unit.
namespace GradientTag {
// These are TIFF tag numbers, which CreateGradientPixmap hands to QpSetTag.
constexpr int32_t SamplesPerPixel = 277;
constexpr int32_t BitsPerSample = 258;
constexpr int32_t Photometric = 262;
constexpr int32_t Width = 256;
constexpr int32_t Length = 257;
constexpr int32_t XResolution = 282;
constexpr int32_t YResolution = 283;
constexpr int32_t Compression = 259;
}  // namespace GradientTag
constexpr int32_t GRADIENT_SAMPLES = 1;
constexpr int32_t GRADIENT_BITS = 8;
constexpr int32_t GRADIENT_BLACK_IS_ZERO = 1;
constexpr int32_t GRADIENT_UNCOMPRESSED = 1;
constexpr int32_t RATIONAL_PACKED = 1;

void CreateFolder(const std::string& folder) { CreateDirectoryA(folder.c_str(), nullptr); }

// CreateDirectoryA makes only the last part of a path, so the levels have to be added one at a
// time from the top down. Its result is not looked at: a folder that exists already is the normal
// case, and the path grows even if creation fails.
void AddFolder(std::string& path, const std::string& name) {
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    CreateFolder(path);
}

// A grey palette DIB of the gradient turned by `orientation`: a column of 256 rows, or a row
// of 256 columns, whose first pixel is at the top or the left.
struct GradientBits {
    BITMAPINFOHEADER header;
    RGBQUAD palette[GAMMA_LEVELS];
};

}  // namespace

POINT GammaValueToWindow(int32_t input, int32_t output, int32_t width, int32_t height) {
    // Value 0 lands on x = 2 and 255 on x = width - 3; the y axis is flipped, so output 255 is at
    // y = 2. With a width of 260 the span is 255 and each value has its own pixel.
    return {input * (width - MARGINS) / GAMMA_MAX_LEVEL + MARGIN,
            (GAMMA_MAX_LEVEL - output) * (height - MARGINS) / GAMMA_MAX_LEVEL + MARGIN};
}

POINT GammaWindowToValue(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A client area of 5 pixels or less would give a span of zero or below; at least 1 keeps the
    // divisions valid.
    const int32_t spanX = std::max(width - MARGINS, 1);
    const int32_t spanY = std::max(height - MARGINS, 1);
    // Both maps truncate, so a round trip may come back one lower: at width 261, input 1 goes to x
    // = 3, and 1 * 255 / 256 gives 0.
    const int32_t input = std::clamp((x - MARGIN) * GAMMA_MAX_LEVEL / spanX, 0, GAMMA_MAX_LEVEL);
    const int32_t t = (y - MARGIN) * GAMMA_MAX_LEVEL / spanY;
    const int32_t output = t < 0 ? GAMMA_MAX_LEVEL : GAMMA_MAX_LEVEL - std::min(t, GAMMA_MAX_LEVEL);
    return {input, output};
}

// A virtual call in a destructor runs this class's own version, because the derived part is gone
// by then; an override of FreeGradientPixmap is not reached from here.
CGridControl::~CGridControl() { FreeGradientPixmap(); }

// The manager's driver is dereferenced directly, so it must be set before a view reads tags or
// builds its folder.
SDKDriverBaseC& CGridControl::Driver() const { return *m_manager.Driver(); }

int32_t CGridControl::PhotometricInterpretation() const {
    return Driver().TagGetLongNE(TagId::PhotoMetric, 0, 0);
}

std::string CGridControl::GetGammaFolder() {
    char base[MAX_PATH] = "";
    std::string path;
    // FALSE asks for the common data folder without creating it; if it cannot be had, the tree
    // starts under the Windows directory instead.
    if (SHGetSpecialFolderPathA(nullptr, base, CSIDL_COMMON_APPDATA, FALSE)) {
        path = base;
    } else {
        GetWindowsDirectoryA(base, sizeof base);
        path = base;
        while (!path.empty() && path.back() == '\\') path.pop_back();
        path += FALLBACK_FOLDER;
        CreateFolder(path);
    }
    AddFolder(path, ISIS_DRIVERS_FOLDER);
    AddFolder(path, GAMMA_FOLDER);
    AddFolder(path, GetDriverBaseName());
    SDKTagBaseC* scannerId = Driver().FrameworkTags().scannerId;
    const std::string id = scannerId ? scannerId->GetAscii() : std::string();
    if (!id.empty()) {
        // The scanner names itself: its name must not lead the folder anywhere else.
        AddFolder(path, SafeFolderName(id));
    } else {
        // Without a scanner id the configuration section keeps models apart: section 12 gives
        // "Model 12".
        char model[32];
        snprintf(model, sizeof model, MODEL_FOLDER_FORMAT, static_cast<long>(Driver().ConfigSectionId()));
        AddFolder(path, model);
    }
    return path;
}

void CGridControl::CreateGradientPixmap() {
    // Freeing the old image first means a repeated call does not leak it; if QpNewPage then fails,
    // the handle stays 0 and Paint reports the error.
    FreeGradientPixmap();
    uint32_t image = 0;
    if (QpNewPage(&image) != 0) return;
    QpSetTag(image, GradientTag::SamplesPerPixel, GRADIENT_SAMPLES);
    QpSetTag(image, GradientTag::BitsPerSample, GRADIENT_BITS);
    QpSetTag(image, GradientTag::Photometric, GRADIENT_BLACK_IS_ZERO);
    QpSetTag(image, GradientTag::Width, GAMMA_LEVELS);
    QpSetTag(image, GradientTag::Length, GAMMA_LEVELS);
    const int32_t resolution = QpMakeRational(GAMMA_LEVELS, 1, RATIONAL_PACKED);
    QpSetTag(image, GradientTag::XResolution, resolution);
    QpSetTag(image, GradientTag::YResolution, resolution);
    QpSetTag(image, GradientTag::Compression, GRADIENT_UNCOMPRESSED);
    std::array<uint8_t, GAMMA_LEVELS> row{};
    for (int32_t r = 0; r < GAMMA_LEVELS; ++r) {
        row.fill(static_cast<uint8_t>(r));
        QpAppendRow(image, row.data(), GAMMA_LEVELS);
    }
    QpEndPage(image);
    // The handle is stored only after the page is ended, so HasGradient does not answer true for a
    // half-filled image.
    m_gradient = image;
}

void CGridControl::FreeGradientPixmap() {
    // The member is cleared as the image is freed, so a second call, such as the destructor's,
    // does nothing.
    if (m_gradient) QpFreePage(std::exchange(m_gradient, 0));
}

void CGridControl::DrawGradient(HDC dc, const RECT& inner, const RECT& clip) {
    const bool sideways = m_orientation == GradientOrientation::QuarterTurn ||
                          m_orientation == GradientOrientation::ThreeQuarterTurn;
    // The image's first row is black: made, it is at the top; a quarter turn clockwise puts it
    // on the right, a half turn at the bottom, three quarters on the left.
    const bool reversed =
        m_orientation == GradientOrientation::QuarterTurn || m_orientation == GradientOrientation::HalfTurn;
    GradientBits bits{};
    bits.header.biSize = sizeof bits.header;
    bits.header.biWidth = sideways ? GAMMA_LEVELS : 1;
    bits.header.biHeight = sideways ? 1 : -GAMMA_LEVELS;  // top-down
    bits.header.biPlanes = 1;
    bits.header.biBitCount = GRADIENT_BITS;
    bits.header.biCompression = BI_RGB;
    bits.header.biClrUsed = GAMMA_LEVELS;
    for (int32_t v = 0; v < GAMMA_LEVELS; ++v) {
        const auto level = static_cast<BYTE>(v);
        bits.palette[v] = {level, level, level, 0};
    }
    // Rows (or columns) padded to whole 32-bit words.
    constexpr size_t COLUMN_STRIDE = 4;
    // Sized for the column, where each one-pixel row takes 4 bytes: row 3 starts at byte 12. The
    // single row uses just the first 256 bytes, already a multiple of 4.
    std::array<uint8_t, GAMMA_LEVELS * COLUMN_STRIDE> samples{};
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) {
        // For a quarter turn the leftmost pixel gets 255 - 0 = 255 and the rightmost 0, which puts
        // black on the right.
        const auto value = static_cast<uint8_t>(reversed ? GAMMA_MAX_LEVEL - i : i);
        samples[sideways ? static_cast<size_t>(i) : static_cast<size_t>(i) * COLUMN_STRIDE] = value;
    }
    // The clip region and stretch mode changed below belong to the caller's context; RestoreDC
    // puts both back.
    const int savedDc = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    SetStretchBltMode(dc, COLORONCOLOR);
    const int drawn =
        StretchDIBits(dc, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, 0, 0,
                      bits.header.biWidth, sideways ? 1 : GAMMA_LEVELS, samples.data(),
                      reinterpret_cast<const BITMAPINFO*>(&bits), DIB_RGB_COLORS, SRCCOPY);
    RestoreDC(dc, savedDc);
    if (drawn == 0 || drawn == static_cast<int>(GDI_ERROR))
        FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

int32_t CGridControl::Paint(HWND, HDC dc, const RECT& client, const RECT& clip) {
    // Each one-pixel frame shrinks the rectangle by one pixel per side, so a client of 0 to 260
    // leaves 2 to 258 for the gradient, matching MARGIN.
    RECT inner = client;
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&inner, -1, -1);
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    InflateRect(&inner, -1, -1);
    if (!m_gradient) return PIX_ERR_SOFTWARE;
    DrawGradient(dc, inner, clip);
    return 0;
}

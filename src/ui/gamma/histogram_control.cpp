// The histogram view.

#include "ui/gamma/histogram_control.h"

#include <algorithm>
#include <array>

#include "core/config/capabilities.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "platform/gdi_objects.h"
#include "ui/gamma/gamma_manager.h"

namespace {

// Draws the manager's 256-entry histograms as polylines over the gradient that the base class
// paints. Paint fixes the orientation, lets the base draw, finds the highest count and then draws
// grid lines and curves, so that later layers lie on top. The count pointers are taken once in the
// constructor and read at every paint, so the manager's arrays must outlive the view.
constexpr int32_t GRID_PEN_WIDTH = 1;
constexpr int32_t CURVE_PEN_WIDTH = 2;
constexpr int32_t GRID_PARTS = 5;

void DrawLine(HDC dc, int32_t left, int32_t right, int32_t y) {
    MoveToEx(dc, left, y, nullptr);
    LineTo(dc, right, y);
}

// Each pointer must lead to 256 counts. The result starts at 0, so empty histograms answer 0,
// which Paint takes as nothing to draw.
int32_t Highest(std::initializer_list<const int32_t*> histograms) {
    int32_t highest = 0;
    for (const int32_t* counts : histograms)
        highest = std::max(highest, *std::max_element(counts, counts + GAMMA_LEVELS));
    return highest;
}

}  // namespace

CHistogramControl::CHistogramControl(CGammaManager& manager)
    : CGridControl(manager),
      m_gray(manager.GetGrayHistogram()),
      m_red(manager.GetRedHistogram()),
      m_green(manager.GetGreenHistogram()),
      m_blue(manager.GetBlueHistogram()) {
    // All four histograms are required, even though a paint uses either the grey one or the three
    // colours; later code reads them without a check.
    if (!m_gray || !m_red || !m_green || !m_blue) Raise(PIX_ERR_SOFTWARE);
    m_orientation = GradientOrientation::QuarterTurn;
}

void CHistogramControl::DrawHistogram(HDC dc, const int32_t* counts, double highest, const RECT& client,
                                      COLORREF color) {
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    std::array<POINT, GAMMA_LEVELS> points{};
    for (int32_t i = 0; i < GAMMA_LEVELS; ++i) {
        // The highest count must be above zero, as it is the divisor. Working in double keeps
        // large counts from overflowing when multiplied by 255; with a highest of 1000, a count of
        // 500 gives 127.5, cut to 127.
        const auto level = static_cast<int32_t>(counts[i] * static_cast<double>(GAMMA_MAX_LEVEL) / highest);
        points[i] = GammaValueToWindow(i, level, width, height);
    }
    const OwnedGdiObject pen(CreatePen(PS_SOLID, CURVE_PEN_WIDTH, color));
    if (!pen) return;
    const SelectedObject selected(dc, pen.get());
    Polyline(dc, points.data(), GAMMA_LEVELS);
}

int32_t CHistogramControl::Paint(HWND window, HDC dc, const RECT& client, const RECT& clip) {
    // Set before the base paints, because DrawGradient reads it; being read from the tag each
    // time, it follows a change of photometric interpretation.
    m_orientation = PhotometricInterpretation() == 1 ? GradientOrientation::QuarterTurn
                                                     : GradientOrientation::ThreeQuarterTurn;
    // The result is ignored on purpose of the layering: a missing gradient leaves the frames, and
    // the curves are still drawn.
    CGridControl::Paint(window, dc, client, clip);
    if (Driver().IsPixelClass(PIXEL_BITONAL)) return 0;
    const bool colour = Driver().IsPixelClass(PIXEL_COLOUR);
    // The three colours share one highest count, so their curves keep their heights relative to
    // each other.
    const int32_t highest = colour ? Highest({m_red, m_green, m_blue}) : Highest({m_gray});
    if (highest <= 0) return 0;

    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    {
        // The inner block ends the grid pen's selection and life before the curves make their own
        // pens.
        const OwnedGdiObject pen(CreatePen(PS_SOLID, GRID_PEN_WIDTH, HistogramColor::Grid));
        if (!pen) return 0;
        const SelectedObject selected(dc, pen.get());
        DrawLine(dc, 0, width, 0);
        DrawLine(dc, 0, width, height - 1);
        // The highest count cancels out, leaving lines at fifths of the height: for 100 pixels and
        // a highest of 1000, y is 80, 60, 40 and 20.
        const double fifth = highest / static_cast<double>(GRID_PARTS);
        for (int32_t j = 1; j < GRID_PARTS; ++j)
            DrawLine(dc, 0, width, static_cast<int32_t>(height - j * fifth * height / highest));
    }
    if (colour) {
        DrawHistogram(dc, m_red, highest, client, HistogramColor::Red);
        DrawHistogram(dc, m_green, highest, client, HistogramColor::Green);
        DrawHistogram(dc, m_blue, highest, client, HistogramColor::Blue);
    } else {
        DrawHistogram(dc, m_gray, highest, client, HistogramColor::Gray);
    }
    return 0;
}

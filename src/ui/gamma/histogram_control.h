#pragma once
// The histogram view of the gamma editor: the manager's histograms as curves over the grid,
// with lines at the fifths of the highest count.
//
// Threads and ownership: those of CGridControl (grid_control.h); the histograms are the
// manager's.

#include <windows.h>

#include <cstdint>

#include "ui/gamma/grid_control.h"

namespace HistogramColor {
constexpr COLORREF Grid = 0xFF8080;
constexpr COLORREF Red = 0x0000FF;
constexpr COLORREF Green = 0x00FF00;
constexpr COLORREF Blue = 0xFF0000;
constexpr COLORREF Gray = 0x0000FF;
}  // namespace HistogramColor

class CHistogramControl : public CGridControl {
public:
    explicit CHistogramControl(CGammaManager& manager);

    int32_t Paint(HWND window, HDC dc, const RECT& client, const RECT& clip) override;

private:
    void DrawHistogram(HDC dc, const int32_t* counts, double highest, const RECT& client, COLORREF color);

    const int32_t* m_gray;
    const int32_t* m_red;
    const int32_t* m_green;
    const int32_t* m_blue;
};

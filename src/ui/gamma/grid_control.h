#pragma once
// The base of the gamma editor's views: a 256 x 256 grid over a framed grey gradient, and the
// folder of the saved curves.
//
// The gradient is made as a page image of the ISIS pixmap library (256 rows of 256 samples, row
// r of the value r) while the view's window lives; it is drawn, turned by the view's orientation
// code (1 as made, 2 a quarter turn clockwise, 3 a half turn, 4 three quarters), scaled to the
// view's inner rectangle.
//
// Threads: the host's thread that runs the dialog. Ownership: the manager owns the views; a view
// owns its gradient image.

#include <windows.h>

#include <cstdint>
#include <string>

class CGammaManager;
class SDKDriverBaseC;

// The orientation codes of the gradient.
namespace GradientOrientation {
constexpr int32_t AsMade = 1;
constexpr int32_t QuarterTurn = 2;
constexpr int32_t HalfTurn = 3;
constexpr int32_t ThreeQuarterTurn = 4;
}  // namespace GradientOrientation

// The maps between values 0-255 and a client area of `width` x `height` pixels: a 2-pixel
// margin, output rising upwards.
POINT GammaValueToWindow(int32_t input, int32_t output, int32_t width, int32_t height);
// The mouse's input and output values, clamped to 0-255.
POINT GammaWindowToValue(int32_t x, int32_t y, int32_t width, int32_t height);

class CGridControl {
public:
    explicit CGridControl(CGammaManager& manager) : m_manager(manager) {}
    virtual ~CGridControl();
    CGridControl(const CGridControl&) = delete;
    CGridControl& operator=(const CGridControl&) = delete;

    // The folder of the saved curves, created as far as it goes.
    virtual std::string GetGammaFolder();
    virtual void CreateGradientPixmap();
    virtual void FreeGradientPixmap();
    // The frames and the gradient; PIX_ERR_SOFTWARE without a gradient image (the frames are
    // drawn).
    virtual int32_t Paint(HWND window, HDC dc, const RECT& client, const RECT& clip);
    virtual void SetControlPoint(int32_t /*channel*/, int32_t /*i*/, int32_t /*value*/) {}
    virtual int32_t GetTableValue(int32_t /*channel*/, int32_t /*i*/) { return 0; }
    virtual int32_t FindNearestControlPoint(int32_t /*i*/) { return 0; }
    virtual int32_t SetCurrentControlPoint(int32_t /*i*/, int32_t /*value*/) { return 0; }

    bool IsDisplayOnly() const { return m_displayOnly; }
    void SetDisplayOnly(bool displayOnly) { m_displayOnly = displayOnly; }
    bool HasGradient() const { return m_gradient != 0; }

protected:
    CGammaManager& Manager() const { return m_manager; }
    SDKDriverBaseC& Driver() const;
    // Tags the views read: 0 without the tag.
    int32_t PhotometricInterpretation() const;

    int32_t m_orientation = GradientOrientation::AsMade;

private:
    void DrawGradient(HDC dc, const RECT& inner, const RECT& clip);

    CGammaManager& m_manager;
    uint32_t m_gradient = 0;  // the page image, 0 for none
    bool m_displayOnly = false;
};

#pragma once
// "SDKUpdate": the preview control's twin around the zoom view (zoom_view.h). It fits its dialog
// to the page like the preview control, never shows rulers and draws no areas; its window text
// does not matter. No template of this model places it.
//
// Threads and ownership: those of the preview control (preview_control.h); the zoom view and its
// object are the control's. Its Shift, Ctrl and Alt state is its own, one per process.

#include <memory>

#include "ui/preview/preview_control.h"

class SDKUpdateImgC;

class SDKUpdateC : public PreviewFrameC {
public:
    SDKUpdateC(HWND window, SDKDriverBaseC& driver);
    ~SDKUpdateC() override;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    SDKUpdateImgC* ZoomView() const { return m_view.get(); }

protected:
    void ParseText(std::string_view head) override;
    void CreateChildren() override;
    void RefreshChildren() override;
    void PlaceChildren(const RECT& image, const RECT& vertical, const RECT& horizontal) override;
    bool CutsDialogOnFlag() const override { return false; }

private:
    LRESULT OnKeyDown(WPARAM key, LPARAM lParam);

    std::unique_ptr<SDKUpdateImgC> m_view;
    HWND m_viewWindow = nullptr;
    RECT m_viewRect{};
};

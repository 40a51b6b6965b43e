#pragma once
// "SDKHotLink": a link that shows its tag's value underlined in dark blue, with a hand cursor;
// a click opens the target written after the comma with the shell's "open" action:
//
//   "SupportName,https://example.invalid/support"   shows SupportName, opens the address
//
// The text is Tag[,Target]: the tag's name is the whole head before the first comma.
//
// Threads and ownership: those of the control base (custom_control.h); the control owns its hand
// cursor and the underlined font, made when first needed, which its inner window only borrows.

#include <windows.h>

#include <string>

#include "platform/gdi_objects.h"
#include "platform/window_owners.h"
#include "ui/controls/custom_control.h"

constexpr COLORREF HOT_LINK_COLOUR = RGB(0, 0, 128);
constexpr size_t HOT_LINK_TARGET_LIMIT = 1023;
// The hand cursor's size and hot spot (the tip of its finger).
constexpr int HAND_CURSOR_SIZE = 32;
constexpr POINT HAND_CURSOR_HOT_SPOT = {13, 7};

class SDKHotLinkC : public SDKCustCtrlC {
public:
    SDKHotLinkC(HWND window, SDKDriverBaseC& driver);

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::string& Target() const { return m_target; }

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    void ShowText(const std::string& text);

    std::string m_target;
    OwnedCursor m_handCursor;
    OwnedGdiObject m_underlinedFont;
};

// The hand cursor's masks, one bit a pixel, rows of 32 bits from the top: the AND mask (1 where
// the screen shows through) and the XOR mask (1 where white).
struct CursorMasks {
    BYTE andMask[HAND_CURSOR_SIZE * HAND_CURSOR_SIZE / 8];
    BYTE xorMask[HAND_CURSOR_SIZE * HAND_CURSOR_SIZE / 8];
};
CursorMasks HandCursorMasks();

// The hot link.

#include "ui/controls/hot_link.h"

#include <shellapi.h>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

constexpr DWORD STATIC_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr const char* OPEN_VERB = "open";
constexpr char TARGET_SEPARATOR = ',';

// The hand: a raised index finger (its tip the hot spot), three bent fingers, a thumb and the
// palm, each a rectangle [left, right) x [top, bottom) of the 32 x 32 cursor.
constexpr RECT kHandParts[] = {
    {12, 6, 16, 18},   // index finger
    {16, 11, 19, 18},  // middle finger
    {19, 12, 22, 18},  // ring finger
    {22, 13, 25, 19},  // little finger
    {8, 15, 12, 21},   // thumb
    {10, 17, 25, 28},  // palm
};

bool InHand(int x, int y) {
    for (const RECT& part : kHandParts) {
        if (x >= part.left && x < part.right && y >= part.top && y < part.bottom) return true;
    }
    return false;
}

void SetBit(BYTE* mask, int x, int y, bool on) {
    const int bit = y * HAND_CURSOR_SIZE + x;
    const auto value = static_cast<BYTE>(0x80 >> (bit % 8));
    if (on) {
        mask[bit / 8] |= value;
    } else {
        mask[bit / 8] &= static_cast<BYTE>(~value);
    }
}

}  // namespace

CursorMasks HandCursorMasks() {
    CursorMasks masks{};
    for (int y = 0; y < HAND_CURSOR_SIZE; ++y) {
        for (int x = 0; x < HAND_CURSOR_SIZE; ++x) {
            const bool inside = InHand(x, y);
            // A black outline round a white hand.
            const bool edge =
                inside && (!InHand(x - 1, y) || !InHand(x + 1, y) || !InHand(x, y - 1) || !InHand(x, y + 1));
            SetBit(masks.andMask, x, y, !inside);
            SetBit(masks.xorMask, x, y, inside && !edge);
        }
    }
    return masks;
}

SDKHotLinkC::SDKHotLinkC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {
    m_textColor = HOT_LINK_COLOUR;
}

void SDKHotLinkC::ParseText(std::string_view head) {
    m_text = {};
    const size_t comma = head.find(TARGET_SEPARATOR);
    m_text.name = std::string(head.substr(0, comma));
    m_target = comma == std::string_view::npos ? std::string() : std::string(head.substr(comma + 1));
    if (m_target.size() > HOT_LINK_TARGET_LIMIT) m_target.resize(HOT_LINK_TARGET_LIMIT);
}

void SDKHotLinkC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = static_cast<DWORD>(create.style) | STATIC_STYLE;
    m_inner = CreateWindowExA(0, "STATIC", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

void SDKHotLinkC::ShowText(const std::string& text) {
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
}

LRESULT SDKHotLinkC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (!m_tag) return result;
    ShowText(m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)));
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
    }
    return result;
}

LRESULT SDKHotLinkC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR: {
            SDKCustCtrlC::OnMessage(message, wParam, lParam);
            if (!m_handCursor) {
                const CursorMasks masks = HandCursorMasks();
                m_handCursor.reset(CreateCursor(m_driver.GetInstance(), HAND_CURSOR_HOT_SPOT.x,
                                                HAND_CURSOR_HOT_SPOT.y, HAND_CURSOR_SIZE, HAND_CURSOR_SIZE,
                                                masks.andMask, masks.xorMask));
            }
            if (m_handCursor) SetCursor(m_handCursor.get());
            return SDKCustCtrlC::OnMessage(message, wParam, lParam);
        }
        case WM_SETFONT: {
            const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            if (!m_underlinedFont) {
                LOGFONTA font{};
                const auto current = reinterpret_cast<HGDIOBJ>(SendMessageA(m_inner, WM_GETFONT, 0, 0));
                if (current && GetObjectA(current, sizeof font, &font)) {
                    font.lfUnderline = TRUE;
                    m_underlinedFont.reset(CreateFontIndirectA(&font));
                }
            }
            if (m_underlinedFont)
                SendMessageA(m_inner, WM_SETFONT, reinterpret_cast<WPARAM>(m_underlinedFont.get()), FALSE);
            return result;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            const LRESULT brush = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetTextColor());
            SetBkColor(dc, GetBackColor());
            return brush;
        }
        case WM_LBUTTONDOWN:
            // An empty target would open whatever the shell takes for no name (the current
            // folder): the link then does nothing.
            if (!m_target.empty())
                ShellExecuteA(nullptr, OPEN_VERB, m_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKHotLinkC::Update() {
    if (!m_tag) return;
    RefreshColors();
    bool visible = false;
    if (m_tag->IsAvailable()) {
        // The control window too: a link hidden at creation comes back with its tag.
        if (!IsWindowVisible(m_inner)) ShowBoth(true);
        const bool enabled = m_tag->IsEnabled();
        const bool changed = (IsWindowEnabled(m_inner) != FALSE) != enabled;
        char shown[HOT_LINK_TARGET_LIMIT + 1] = "";
        GetWindowTextA(m_inner, shown, sizeof shown);
        const std::string text = m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask));
        if (text != shown || changed) ShowText(text);
        EnableBoth(enabled && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
        visible = true;
    } else if (IsWindowVisible(m_inner)) {
        EnableBoth(false);
        ShowBoth(false);
    }
    ShowLinkedControls(visible);
}

// The gamma editor's driver operations: the views' window functions (reached from "SDKOwnerDraw"
// windows), the buttons of the editor's dialogs and the load and save dialogs.
//
// One editing view at a time per process: the drag state below is module-wide.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/presets/preset_names.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "platform/window_dc.h"
#include "ui/gamma/gamma_control.h"
#include "ui/gamma/gamma_manager.h"
#include "ui/gamma/histogram_control.h"

namespace {

constexpr const char* GAMMA_LOAD_DIALOG = "GAMMA_LOAD";
constexpr const char* GAMMA_SAVE_DIALOG = "GAMMA_SAVE";
// The views take the arrows, Tab and Escape.
constexpr LRESULT CURVE_DIALOG_CODES = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
constexpr size_t NAME_BUFFER_LIMIT = 1023;
// With an lParam of 0, WM_NEXTDLGCTL reads wParam as a direction: zero moves the focus forwards,
// any other value backwards.
constexpr int32_t NEXT_CONTROL = 0;
constexpr int32_t PREVIOUS_CONTROL = 1;

// The curve view's editing state, shared by every view of the process.
struct CurveEditing {
    // True from the button press to its release, the time during which the view holds the mouse
    // capture.
    bool dragging = false;
    // The packed coordinates of the last mouse message Drag accepted, kept unconverted just to
    // recognise a repeat.
    LPARAM lastPosition = 0;
    // Set while Drag applies a move; a mouse message that comes in during the control refresh is
    // dropped instead of nesting a second edit.
    bool busy = false;
    bool repaintPending = false;  // an edit refreshed the controls; the next paint clears it
};
CurveEditing g_editing;

HWND WindowOf(int32_t value) {
    // Going through uint32_t fills the upper half of a 64-bit handle with zeros; a direct widening
    // of a negative value would fill it with ones.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}

bool IsOn(SDKTagBaseC* tag) { return tag && tag->GetLong(0) != 0; }
// The high bit tells whether the key is down now; the other bits are not about the present state
// and are masked off.
bool IsShiftHeld() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void PaintInto(CGridControl& view, HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    RECT clip{};
    // Only a failed call falls back to the whole client area. An empty clip box is a valid answer
    // and is passed on.
    if (GetClipBox(dc, &clip) == ERROR) clip = client;
    view.Paint(window, dc, client, clip);
}

// WM_PAINT, and WM_PRINTCLIENT: the view drawn into a context it is given (a screenshot's).
LRESULT PaintView(CGridControl& view, HWND window, UINT message, WPARAM wParam) {
    // Here wParam carries the device context. It belongs to the sender, so no paint is begun on
    // the window and nothing is released.
    if (message == WM_PRINTCLIENT) {
        PaintInto(view, window, reinterpret_cast<HDC>(wParam));
    } else {
        const PaintDc paint(window);
        PaintInto(view, window, paint.get());
    }
    return 0;
}

std::string CappedName(std::string name) {
    // Longer names are cut, not refused: 1500 characters become the first 1023.
    if (name.size() > NAME_BUFFER_LIMIT) name.resize(NAME_BUFFER_LIMIT);
    return name;
}

}  // namespace

// The views' window functions ------------------------------------------------------------------

int32_t SDKDriverBaseC::HistogramControlProc(int32_t number, int32_t windowValue, int32_t message,
                                             int32_t wParam, int32_t lParam) {
    const HWND window = WindowOf(windowValue);
    CGammaManager* manager = GetGammaManager();
    // The cast accepts the histogram view alone; with a curve view's number, or without a manager,
    // every message gets the default handling.
    auto* view = manager ? dynamic_cast<CHistogramControl*>(manager->GetControl(number)) : nullptr;
    if (!view) return static_cast<int32_t>(DefWindowProcA(window, message, wParam, lParam));
    switch (message) {
        case WM_CREATE:
            // The pixmap lives as long as the window: made here, freed on WM_DESTROY. Returning 0
            // lets the creation go on.
            view->CreateGradientPixmap();
            return 0;
        case WM_DESTROY:
            view->FreeGradientPixmap();
            return 0;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return static_cast<int32_t>(PaintView(*view, window, message, wParam));
        default:
            return static_cast<int32_t>(DefWindowProcA(window, message, wParam, lParam));
    }
}

namespace {

// What the curve view does with the editor's input, for one view and message.
class CurveInput {
public:
    // Built anew for every message, so it holds just references and the window; what must last
    // between messages sits in g_editing, the tags or the view.
    CurveInput(SDKDriverBaseC& driver, CGammaManager& manager, CGammaControl& view, HWND window)
        : m_driver(driver),
          m_manager(manager),
          m_view(view),
          m_window(window),
          m_tags(driver.FrameworkTags()) {}

    void FocusIn() {
        if (m_view.IsDisplayOnly()) return;
        // Settles the active index on what the view finds nearest, so that the arrow keys and Tab
        // start from there.
        SetActive(m_view.FindNearestControlPoint(Active()));
        InvalidateRect(m_window, nullptr, FALSE);
    }

    // Whether the view took the key: Tab, Escape and the arrows are the view's.
    bool Key(WPARAM key, int32_t repeat) {
        // The keys count as taken even where nothing changes, for instance an arrow in a
        // display-only view, so they never reach the default handling.
        switch (key) {
            case VK_TAB:
                Tab();
                return true;
            case VK_ESCAPE:
                // The view asks for all keys, so the dialog does not see Escape itself; the parent
                // is sent the command its Cancel button would send.
                SendMessageA(GetParent(m_window), WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(m_window));
                return true;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                Arrow(key, repeat);
                return true;
            default:
                return false;
        }
    }

    void Hover(LPARAM position) {
        if (m_view.IsDisplayOnly() || !m_tags.gammaSelection || !IsOn(m_tags.enableCustomGamma)) return;
        // The old knob is invalidated before the hot point changes and the new one after it,
        // because InvalidateHotKnob works from the current hot point. Without the first call the
        // old highlight would stay on the screen.
        InvalidateHotKnob();
        const POINT value = MouseValue(position);
        m_view.SetHotPoint(m_view.FindNearestControlPoint(value.x));
        InvalidateHotKnob();
    }

    void Drag(UINT message, LPARAM position) {
        m_view.SetHotPoint(NO_CONTROL_POINT);
        if (m_view.IsDisplayOnly() || !m_tags.gammaSelection || !IsOn(m_tags.enableCustomGamma)) return;
        bool justPressed = false;
        if (message == WM_LBUTTONDOWN && !g_editing.dragging) {
            // With the capture, moves and the release still arrive when the mouse leaves the
            // window.
            SetCapture(m_window);
            justPressed = true;
            g_editing.dragging = true;
        }
        // Windows can send a move although the mouse stood still. A press at the last position
        // also ends here, with the drag begun but no point edited yet.
        if (position == g_editing.lastPosition) return;
        g_editing.lastPosition = position;
        if (g_editing.busy) return;
        ScopedValue<bool> busy(g_editing.busy, true);

        const POINT value = MouseValue(position);
        int32_t active = Active();
        // A press picks the nearest point and later moves keep it. The test for no active point
        // covers the press that returned above, since Release had cleared the selection.
        if (active == NO_CONTROL_POINT || justPressed) active = m_view.FindNearestControlPoint(value.x);
        // An end point keeps its input; any other point follows the mouse sideways, replacing
        // a point it is dragged onto.
        if (active != 0 && active != GAMMA_MAX_LEVEL) {
            // The old entry is removed before the new one is written, or the point would leave a
            // copy behind: from input 100 with the mouse at (120, 90), entry 100 is cleared and
            // entry 120 becomes 90. A point that lands on input 0 or 255 counts as an end from
            // then on and keeps that input.
            m_view.SetCurrentControlPoint(active, NO_CONTROL_POINT);
            active = value.x;
        }
        SetActive(active);
        m_view.SetCurrentControlPoint(active, value.y);
        // The tables come first, so the refreshed controls and the repaint show the new curve.
        m_manager.RebuildCurve();
        m_driver.UpdateControls(true);
        InvalidateRect(m_window, nullptr, FALSE);
        g_editing.repaintPending = true;
    }

    void Release() {
        // The capture is given back only if a drag took it; the selection is cleared on every
        // button release.
        if (g_editing.dragging) {
            ReleaseCapture();
            g_editing.dragging = false;
        }
        m_manager.ClearSelection();
    }

private:
    int32_t Active() const {
        return m_tags.activeGrabberIndex ? m_tags.activeGrabberIndex->GetLong(0) : NO_CONTROL_POINT;
    }
    void SetActive(int32_t i) {
        if (m_tags.activeGrabberIndex) m_tags.activeGrabberIndex->SetLong(0, i);
    }
    POINT MouseValue(LPARAM position) const {
        const SIZE size = ClientSize(m_window);
        // The halves are signed: during a captured drag the mouse can be left of or above the
        // window, and 0xFFFB must be read as -5, not 65531.
        return GammaWindowToValue(static_cast<int16_t>(LOWORD(position)),
                                  static_cast<int16_t>(HIWORD(position)), size.cx, size.cy);
    }

    void InvalidateHotKnob() {
        const int32_t hot = m_view.GetHotPoint();
        if (hot == NO_CONTROL_POINT) return;
        const SIZE size = ClientSize(m_window);
        const int32_t channel = m_view.IsColourMode() ? m_manager.SelectedChannel() : GammaChannel::Gray;
        // The knob's height comes from the table, not from the point tag, so the area follows the
        // curve as computed. Outside colour mode the grey channel is used.
        const POINT at = GammaValueToWindow(hot, m_view.GetTableValue(channel, hot), size.cx, size.cy);
        m_view.InvalidateKnob(m_window, at.x, at.y);
    }

    void Tab() {
        const bool backwards = IsShiftHeld();
        if (!m_view.IsDisplayOnly() && IsOn(m_tags.enableCustomGamma)) {
            const int32_t channel = m_manager.SelectedChannel();
            const int32_t from = m_view.FindNearestControlPoint(Active());
            SetActive(from);
            const int32_t step = backwards ? -1 : 1;
            // Walks to the next existing point. With points at 0, 100 and 255 and 100 active, Tab
            // goes to 255 and Shift+Tab to 0; a further step finds none and leaves the loop.
            for (int32_t i = from + step; i >= 0 && i <= GAMMA_MAX_LEVEL; i += step) {
                if (m_manager.GetControlPoint(channel, i) == NO_CONTROL_POINT) continue;
                SetActive(i);
                InvalidateRect(m_window, nullptr, FALSE);
                return;
            }
        }
        // Reached when no point is left in that direction, and at once for a display-only view or
        // with custom gamma off, so the focus cannot get stuck here.
        SendMessageA(GetParent(m_window), WM_NEXTDLGCTL, backwards ? PREVIOUS_CONTROL : NEXT_CONTROL, 0);
    }

    void Arrow(WPARAM key, int32_t repeat) {
        if (m_view.IsDisplayOnly()) return;
        const int32_t channel = m_manager.SelectedChannel();
        int32_t index = m_view.FindNearestControlPoint(Active());
        // Read before the entry may be cleared below; a sideways move carries this output to the
        // new input.
        int32_t value = m_manager.GetControlPoint(channel, index);
        const bool isEnd = index == 0 || index == GAMMA_MAX_LEVEL;
        switch (key) {
            case VK_LEFT:
                // An end point is never removed. Right from input 0 leaves it in place and adds a
                // point with the same output beside it, while an inner point really moves: from
                // 100 with a repeat of 3 to 103. A point already at the target is overwritten.
                if (!isEnd) m_view.SetCurrentControlPoint(index, NO_CONTROL_POINT);
                index = std::max(index - repeat, 0);
                break;
            case VK_RIGHT:
                if (!isEnd) m_view.SetCurrentControlPoint(index, NO_CONTROL_POINT);
                index = std::min(index + repeat, GAMMA_MAX_LEVEL);
                break;
            case VK_UP:
                // Up and down change the output alone, for end points too, and stop at 255 and 0.
                value = std::min(value + repeat, GAMMA_MAX_LEVEL);
                break;
            default:
                value = std::max(value - repeat, 0);
                break;
        }
        SetActive(index);
        m_view.SetCurrentControlPoint(index, value);
        m_manager.RebuildCurve();
        // Auto-repeat is coalesced: the tables follow every key, the screen the next paint.
        if (!g_editing.repaintPending) {
            m_driver.UpdateControls(true);
            InvalidateRect(m_window, nullptr, FALSE);
            // Further arrow keys skip the refresh until WM_PAINT in GammaControlProc resets this.
            g_editing.repaintPending = true;
        }
    }

    SDKDriverBaseC& m_driver;
    CGammaManager& m_manager;
    CGammaControl& m_view;
    HWND m_window;
    // A reference to the driver's set of tag pointers, not a copy; single tags may be null and are
    // checked where they are used.
    const SDKTagPointers& m_tags;
};

}  // namespace

int32_t SDKDriverBaseC::GammaControlProc(int32_t number, int32_t windowValue, int32_t message, int32_t wParam,
                                         int32_t lParam) {
    const HWND window = WindowOf(windowValue);
    // Cases that break end in this answer after doing their own part; cases that return keep the
    // message from the default handling.
    const auto defaultAnswer = [&] {
        return static_cast<int32_t>(DefWindowProcA(window, message, wParam, lParam));
    };
    CGammaManager* manager = GetGammaManager();
    auto* view = manager ? dynamic_cast<CGammaControl*>(manager->GetControl(number)) : nullptr;
    if (!view) return defaultAnswer();
    CurveInput input(*this, *manager, *view, window);
    switch (message) {
        case WM_CREATE:
            view->CreateGradientPixmap();
            return 0;
        case WM_DESTROY:
            view->FreeGradientPixmap();
            return 0;
        case WM_PAINT:
            PaintView(*view, window, message, wParam);
            // Reset after the drawing, which lets the next arrow key refresh the controls again.
            // WM_PRINTCLIENT leaves it alone, as it draws elsewhere and the window's own repaint
            // is still due.
            g_editing.repaintPending = false;
            return 0;
        case WM_PRINTCLIENT:
            return static_cast<int32_t>(PaintView(*view, window, message, wParam));
        case WM_GETDLGCODE:
            // The codes are added to the default answer, so anything the system reports is kept.
            return static_cast<int32_t>(defaultAnswer() | CURVE_DIALOG_CODES);
        case WM_SETFOCUS:
            input.FocusIn();
            break;
        case WM_KILLFOCUS:
            if (!view->IsDisplayOnly()) InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_KEYDOWN:
            // The low word of lParam is the repeat count: one message can stand for several
            // presses, and Arrow moves by that many steps.
            if (input.Key(static_cast<WPARAM>(wParam), LOWORD(lParam))) return 0;
            break;
        case WM_MOUSEMOVE:
            // Both must hold: a button pressed elsewhere and moved over the view is no drag, and
            // neither is a move without the button down.
            if (!g_editing.dragging || !(wParam & MK_LBUTTON)) {
                input.Hover(lParam);
            } else {
                input.Drag(WM_MOUSEMOVE, lParam);
            }
            return 0;
        case WM_LBUTTONDOWN:
            input.Drag(WM_LBUTTONDOWN, lParam);
            return 0;
        case WM_LBUTTONUP:
            input.Release();
            return 0;
        default:
            break;
    }
    return defaultAnswer();
}

// The editor's buttons and dialogs ---------------------------------------------------------------

int32_t SDKDriverBaseC::GammaListDblClk(HWND window) {
    // Posted, not sent, so the dialog handles the OK only after this double click has been dealt
    // with.
    PostMessageA(GetParent(window), WM_COMMAND, IDOK, 0);
    return 0;
}

int32_t SDKDriverBaseC::GammaLoad(HWND window) {
    if (!m_tags.gammaSelection) return 0;
    CGammaManager* manager = GetGammaManager();
    if (!manager) return 0;
    CGammaControl& view = manager->Curve();
    ScopedValue<int32_t> flags(m_dialog.flags, m_dialog.flags);
    view.SetDisplayOnly(true);
    // Makes the curve editable again on each return below, a cancelled dialog included. Until then
    // it is shown but takes no edits.
    ScopeExit editable([&view] { view.SetDisplayOnly(false); });
    if (DoDialog(window, GAMMA_LOAD_DIALOG, DialogFlag::ReportCancel) != 0) return 0;
    // The active index may name a point that the reset below removes.
    manager->ClearSelection();
    const std::string name =
        ReplaceIllegalChars(m_tags.gammaList ? m_tags.gammaList->GetAscii() : std::string());
    std::vector<int32_t> loaded;
    // Can fail after some channels were read, so `loaded` is used whatever the result. The points
    // are reset afterwards because they are taken from the new tables.
    const int32_t result = view.LoadAll(name, &loaded);
    // Only the channels that were read start over from their tables' ends; a failure is told.
    for (const int32_t channel : loaded) manager->ResetChannelPoints(channel);
    if (result != 0) ShowScannerError(this, result);
    return 0;
}

int32_t SDKDriverBaseC::GammaSave(HWND window) {
    if (!m_tags.gammaList || !m_tags.newGammaName) return 0;
    CGammaManager* manager = GetGammaManager();
    if (!manager) return 0;
    // Offers the listed name as the starting text of the save dialog.
    m_tags.newGammaName->SetAscii(m_tags.gammaList->GetAscii().c_str());
    ScopedValue<int32_t> flags(m_dialog.flags, m_dialog.flags);
    if (DoDialog(window, GAMMA_SAVE_DIALOG, DialogFlag::ReportCancel) != 0) return 0;
    const std::string name = ReplaceIllegalChars(CappedName(m_tags.newGammaName->GetAscii()));
    // The list takes the new name only when the save succeeded; otherwise it keeps its old text.
    if (manager->Curve().SaveAs(window, name) == 0) m_tags.gammaList->SetAscii(name.c_str());
    return 0;
}

int32_t SDKDriverBaseC::GammaDelete(HWND window) {
    CGammaManager* manager = GetGammaManager();
    if (!manager || !m_tags.gammaList) return 0;
    const std::string listed = m_tags.gammaList->GetAscii();
    // The name steers a path: it is cleaned as for loading and saving.
    manager->Curve().Delete(window, ReplaceIllegalChars(listed));
    // The list gets back the text it had before the deletion, not the cleaned form used for it.
    m_tags.gammaList->SetAscii(listed.c_str());
    return 0;
}

int32_t SDKDriverBaseC::GammaLoadStart(HWND) {
    if (m_tags.gammaList) m_tags.gammaList->SetAscii(CappedName(m_tags.gammaList->GetAscii()).c_str());
    // While linked, RebuildCurve writes one curve to red, green and blue, which would level tables
    // loaded separately for each channel.
    if (m_tags.linkGammaCurves) m_tags.linkGammaCurves->SetLong(0, 0);
    return 0;
}

int32_t SDKDriverBaseC::GammaReset(HWND) {
    constexpr const char* RESET_TAGS[] = {
        "GammaSelection",    "SoftwareGammaGray", "SoftwareGammaRed",   "SoftwareGammaGreen",
        "SoftwareGammaBlue", "GammaGrabbersGray", "GammaGrabbersRed",   "GammaGrabbersGreen",
        "GammaGrabbersBlue", "LinkGammaCurves",   "ActiveGrabberIndex",
    };
    // Points and tables return to their defaults together, so no rebuild follows. A tag the driver
    // does not have is skipped, and the histograms are left alone, unlike in CGammaManager::Reset.
    for (const char* name : RESET_TAGS) {
        if (SDKTagBaseC* tag = FindTagByName(name)) tag->SetAllDefaults();
    }
    return 0;
}

// The horizontal slider.

#include "ui/controls/slider.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/gdi_objects.h"
#include "ui/controls/choice_bar.h"
#include "ui/controls/control_fields.h"

namespace {

constexpr const char* PROPERTY_LABEL = "label";
constexpr const char* PROPERTY_LABEL_TICKS = "labelticks";
constexpr const char* PROPERTY_LABEL_MIDDLE_TICK = "labelmiddletick";
constexpr const char* PROPERTY_LOW_TEXT = "lowtext";
constexpr const char* PROPERTY_HIGH_TEXT = "hightext";
constexpr const char* PROPERTY_MIDDLE_TEXT = "middletext";
constexpr const char* PROPERTY_TICKS = "ticks";
constexpr const char* PROPERTY_LINE_SIZE = "linesize";
constexpr const char* PROPERTY_PAGE_SIZE = "pagesize";
constexpr const char* PROPERTY_THUMB_SIZE = "thumbsize";
constexpr const char* PROPERTY_POSITION = "position";
constexpr const char* SWITCHED_ON = "1";
constexpr const char* TICKS_AUTO_TEXT = "auto";
constexpr const char* PAGE_TICKS_TEXT = "ticks";
constexpr const char* POSITION_TOP_TEXT = "top";
constexpr char TICK_COUNT_MARK = '@';
constexpr const char* LABEL_OPTION = "label";
constexpr const char* MEASURED_LETTER = "M";

// Not zero, so CreateInner asks for automatic ticks, and not positive, so no frequency is sent and
// the trackbar keeps its default of one tick per position.
constexpr int32_t TICKS_AUTO = -1;
// Not zero, so the number in the control text does not replace it; Move goes by
// m_pageIsTickDistance and works the distance out from the current count.
constexpr int32_t PAGE_TICK_DISTANCE = -1;
constexpr int32_t LEAST_CHOICES = 2;
// The first and last tick belong to the end labels, so there is an inner tick to label only from
// three on.
constexpr LRESULT LEAST_TICKS_FOR_LABELS = 3;
// Field 0 is the tag's name, so the numbers start at 1.
enum TextNumber : size_t { TEXT_PAGE_SIZE = 1, TEXT_TICKS, TEXT_THUMB_SIZE };
constexpr int DECIMAL = 10;
// Page steps in one direction are taken at most this often, whichever slider takes them.
constexpr DWORD PAGE_REPEAT_MS = 150;
// These are shared by all sliders of the module, one pair for each direction, so a step down does
// not hold back a step up.
DWORD g_lastPageUp = 0;
DWORD g_lastPageDown = 0;
bool g_pageUpTaken = false;
bool g_pageDownTaken = false;
// Bit 29 of a key message's data: Alt is held.
constexpr LPARAM KEY_DATA_ALT = 1 << 29;
constexpr int TICK_POSITION_SHIFT = 1;
constexpr int MIDDLE_LABEL_PADDING = 3;
constexpr DWORD BAR_CLASSES = ICC_BAR_CLASSES;

// Reads the leading number: "12px" gives 12, and text without a number gives 0, which CreateInner
// treats as not given.
int32_t NumberOf(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, DECIMAL));
}

// Measures on a memory device context, so no window is needed. If there is none the size stays 0
// by 0, and a null font falls back to the default GUI font.
SIZE TextExtent(HFONT font, const std::string& text) {
    SIZE size{};
    const OwnedDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return size;
    // Declared after the device context and therefore destroyed before it.
    const SelectedObject selected(dc.get(),
                                  font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

HFONT DialogFont(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageA(GetParent(control), WM_GETFONT, 0, 0));
}

// A page step in this direction is taken unless one was taken less than PAGE_REPEAT_MS ago.
bool TakePageStep(bool down) {
    DWORD& last = down ? g_lastPageDown : g_lastPageUp;
    bool& taken = down ? g_pageDownTaken : g_pageUpTaken;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. A refused step does not renew the time, so requests at 0, 100 and 200 ms are taken,
    // refused and taken. The flag lets the very first step through, when there is no earlier time
    // to compare with.
    if (taken && now - last < PAGE_REPEAT_MS) return false;
    last = now;
    taken = true;
    return true;
}

void LoadBarClasses(HMODULE library) {
    using InitControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    // Looked up by name, so a library without this function merely skips the registration.
    const auto init = reinterpret_cast<InitControls>(
        reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
    if (!init) return;
    const INITCOMMONCONTROLSEX classes{sizeof classes, BAR_CLASSES};
    init(&classes);
}

}  // namespace

SDKHSliderC::~SDKHSliderC() = default;

// Runs before the trackbar is made, since the tick and label options decide its style and height.
void SDKHSliderC::ReadOptions() {
    // Just the exact text "1" switches an option on; "true" or a missing property leaves it off.
    const auto on = [this](const char* name) { return GetProperty(name).value_or("") == SWITCHED_ON; };
    m_label = on(PROPERTY_LABEL);
    if (m_label) {
        m_labelTicks = on(PROPERTY_LABEL_TICKS);
        // Labels on all inner ticks include the middle one, so that option wins when both are
        // given.
        m_labelMiddleTick = !m_labelTicks && on(PROPERTY_LABEL_MIDDLE_TICK);
    }
    const auto localized = [this](const char* name) {
        const auto text = GetProperty(name);
        // A missing property gives an empty text, which later means that the tag's own choice text
        // is shown.
        return text ? std::string(LocalizeWord(&m_driver, text->c_str())) : std::string();
    };
    m_lowText = localized(PROPERTY_LOW_TEXT);
    m_highText = localized(PROPERTY_HIGH_TEXT);
    m_middleText = localized(PROPERTY_MIDDLE_TEXT);
    if (const auto ticks = GetProperty(PROPERTY_TICKS)) {
        if (EqualsIgnoringCase(ticks->c_str(), TICKS_AUTO_TEXT)) {
            m_ticks = TICKS_AUTO;
        } else if (ticks->starts_with(TICK_COUNT_MARK)) {
            // "@10" asks for about ten ticks over the whole range, plain "10" for a tick every ten
            // choices. TickDistance turns the first form into the second.
            m_ticks = NumberOf(ticks->substr(1));
            m_tickCountGiven = true;
        } else {
            m_ticks = NumberOf(*ticks);
        }
    }
    if (const auto line = GetProperty(PROPERTY_LINE_SIZE)) m_lineSize = NumberOf(*line);
    if (const auto page = GetProperty(PROPERTY_PAGE_SIZE)) {
        m_pageIsTickDistance = EqualsIgnoringCase(page->c_str(), PAGE_TICKS_TEXT);
        m_pageSize = m_pageIsTickDistance ? PAGE_TICK_DISTANCE : NumberOf(*page);
    }
    if (const auto thumb = GetProperty(PROPERTY_THUMB_SIZE)) m_thumbSize = NumberOf(*thumb);
    if (const auto position = GetProperty(PROPERTY_POSITION))
        m_atTop = EqualsIgnoringCase(position->c_str(), POSITION_TOP_TEXT);
}

// The text's numbers are read with the properties, before the trackbar is made, since its
// style follows them.
void SDKHSliderC::ParseText(std::string_view head) {
    m_text = {};
    // Just the name is taken here: "Contrast,10,5" gives "Contrast". Without a comma the whole
    // head is the name.
    m_text.name = std::string(head.substr(0, head.find(',')));
}

void SDKHSliderC::CreateInner(const CREATESTRUCTA& create) {
    ReadOptions();
    const std::string_view head = ControlTextHead(create.lpszName ? create.lpszName : "");
    const std::vector<std::string> fields = SplitControlFields(head);
    const auto fill = [&fields](int32_t& field, size_t index) {
        // Properties win over the text's numbers. Zero stands for not given, so a property of "0"
        // is also filled from the text.
        if (field == 0 && index < fields.size()) field = NumberOf(fields[index]);
    };
    fill(m_pageSize, TEXT_PAGE_SIZE);
    fill(m_ticks, TEXT_TICKS);
    fill(m_thumbSize, TEXT_THUMB_SIZE);
    // The word "label" in the text counts only when the control has no properties; with them, the
    // label property alone decides.
    if (m_properties.properties.empty() && FindControlOption(head, LABEL_OPTION, 1, ',')) m_label = true;

    // The library has to be loaded and its classes registered before CreateWindowExA can find the
    // trackbar class.
    m_commonControls.reset(LoadLibraryA("comctl32.dll"));
    if (m_commonControls) LoadBarClasses(m_commonControls.get());
    m_id = static_cast<int>(reinterpret_cast<INT_PTR>(create.hMenu));
    m_instance = create.hInstance;
    // The slider is horizontal even if the dialog template carries the vertical bit.
    auto style = static_cast<DWORD>(create.style) & ~static_cast<DWORD>(TBS_VERT);
    if (m_label) {
        style |= TBS_AUTOTICKS;
        // Needed before the window is made: the trackbar is created shorter by the height of this
        // text row.
        MeasureTextRow();
    }
    if (m_ticks != 0) style |= TBS_AUTOTICKS;
    // A popup trackbar is placed at the position given in the creation data, a child one at the
    // corner of the outer window.
    m_popup = (style & WS_POPUP) != 0;
    if (!m_popup) style |= WS_CHILD;
    const int x = m_popup ? create.x : 0;
    const int y = m_popup ? create.y : 0;
    m_inner = CreateWindowExA(create.dwExStyle, TRACKBAR_CLASSA, "", style | WS_VISIBLE | TBS_FIXEDLENGTH, x,
                              y, create.cx, create.cy - m_textSize.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

LRESULT SDKHSliderC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (!m_inner) return result;
    const int32_t count = ChoiceCount();
    // The range comes before the tick frequency and the labels, because automatic ticks are laid
    // out over it. 256 choices give 0..255; none at all gives 0..0.
    SendMessageA(m_inner, TBM_SETRANGE, FALSE, MAKELPARAM(0, std::max(count - 1, 0)));
    SendMessageA(m_inner, TBM_CLEARTICS, FALSE, 0);
    if (m_ticks > 0 && (GetWindowLongA(m_inner, GWL_STYLE) & TBS_AUTOTICKS)) SetTickFrequency(count);
    if (m_thumbSize != 0) SendMessageA(m_inner, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(m_thumbSize), 0);
    if (m_popup) {
        // With the mouse captured, a click outside the popup also arrives here, and OnPopupMessage
        // can close it.
        SetCapture(m_inner);
        // The pointer is stored before the procedure is replaced, since PopupTrackbarProc finds
        // its slider through it.
        SetWindowLongPtrA(m_inner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_trackbarProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PopupTrackbarProc)));
    } else if (m_label && m_tag) {
        const auto settingAll = m_driver.SettingAllTags();  // the full choice, whatever the rules
        // The end labels come first: MakeTickLabels does nothing until the right one exists and
        // takes its font from the left one.
        MakeEndLabels();
        MakeTickLabels();
        // The bar moves below the text row. Its x stays the same, so the tick labels placed just
        // before still fit.
        if (m_atTop) SetWindowPos(m_inner, nullptr, 0, m_textSize.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return result;
}

int32_t SDKHSliderC::ChoiceCount() {
    if (!m_tag) return 0;
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    return choice ? choice->GetCount() : 0;
}

int32_t SDKHSliderC::TickDistance(int32_t count) const {
    // A number given without '@' is already a distance and is returned unchanged, as is the
    // negative value for automatic ticks.
    if (!m_tickCountGiven || count < LEAST_CHOICES || m_ticks <= 0) return m_ticks;
    // The distance is brought to an even number. With 256 choices, "@10" gives 255 / 10 + 1 = 26,
    // which stays; "@9" gives 28 + 1 = 29, which becomes 28.
    return ((count - 1) / m_ticks + 1) & ~1;
}

void SDKHSliderC::SetTickFrequency(int32_t count) {
    SendMessageA(m_inner, TBM_SETTICFREQ, static_cast<WPARAM>(TickDistance(count)), 0);
}

// One capital letter stands for the row; the layout uses its height, not its width.
void SDKHSliderC::MeasureTextRow() { m_textSize = TextExtent(DialogFont(m_window), MEASURED_LETTER); }

int SDKHSliderC::LabelRowTop() const {
    RECT client{};
    GetClientRect(m_window, &client);
    return m_atTop ? 0 : client.bottom - m_textSize.cy;
}

HWND SDKHSliderC::MakeLabel(const std::string& text, DWORD style, int x, int width) {
    // Labels are children of the outer window, next to the trackbar. EnableAll reaches them there,
    // and they are destroyed with that window.
    const HWND label =
        CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | style, x, LabelRowTop(), width,
                        m_textSize.cy, m_window, nullptr, m_instance, nullptr);
    if (label) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(m_window)), FALSE);
    return label;
}

void SDKHSliderC::MakeEndLabels() {
    RECT bar{};
    GetClientRect(m_inner, &bar);
    const int half = bar.right / 2;
    const auto mask = static_cast<int32_t>(m_text.mask);
    const std::string low = m_lowText.empty() ? m_tag->GetChoiceText(CHOICE_INDEX_FIRST, mask) : m_lowText;
    const std::string high = m_highText.empty() ? m_tag->GetChoiceText(CHOICE_INDEX_LAST, mask) : m_highText;
    m_low = MakeLabel(low, SS_LEFT, 0, half);
    // Counted from the right edge, so an odd width leaves its spare pixel in the middle: at 101
    // the halves are 50 wide and the right one starts at 51.
    m_high = MakeLabel(high, SS_RIGHT, bar.right - half, half);
}

void SDKHSliderC::MakeTickLabels() {
    // Called at creation and again from Update, because the range may give too few ticks at first.
    // The flag keeps the labels from being made twice.
    if (!m_high || m_tickLabelsMade) return;
    const LRESULT ticks = SendMessageA(m_inner, TBM_GETNUMTICS, 0, 0);
    // Leaves before the flag is set, so a later refresh with more ticks can try again.
    if (ticks < LEAST_TICKS_FOR_LABELS) return;
    m_tickLabelsMade = true;
    // A label stands under each tick, so it steps by the tick distance (a tick count given
    // with '@' is no distance).
    const int32_t step = std::max(TickDistance(ChoiceCount()), 1);
    const auto mask = static_cast<int32_t>(m_text.mask);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_low, WM_GETFONT, 0, 0));
    // TBM_GETTICPOS counts from the first inner tick and leaves out the two end ticks, so index 0
    // is the second tick seen on the bar.
    const auto tickX = [this](LRESULT tick) {
        return static_cast<int>(SendMessageA(m_inner, TBM_GETTICPOS, static_cast<WPARAM>(tick), 0)) -
               TICK_POSITION_SHIFT;
    };
    const LRESULT interior = ticks - 2;
    if (m_labelTicks) {
        for (LRESULT k = 0; k < interior; ++k) {
            // The k-th inner tick stands at choice (k + 1) * step: with a distance of 26, the
            // first label shows choice 26 and the next one 52.
            const std::string text = m_tag->GetChoiceText(static_cast<int32_t>(k + 1) * step, mask);
            const int width = TextExtent(font, text).cx;
            MakeLabel(text, SS_LEFT, tickX(k) - width / 2, width);
        }
    } else if (m_labelMiddleTick) {
        // Counted with the left end as 0: of 5 ticks the middle is 2, which is inner index 1 and
        // choice 2 * step.
        const LRESULT middle = ticks / 2;
        const std::string text = m_middleText.empty()
                                     ? m_tag->GetChoiceText(static_cast<int32_t>(middle) * step, mask)
                                     : m_middleText;
        // Adds some room and makes the width even, so that its half is exact: 20 becomes 22, and
        // 21 becomes 24.
        const int width = (TextExtent(font, text).cx + MIDDLE_LABEL_PADDING) & ~1;
        m_middle = MakeLabel(text, SS_CENTER, tickX(middle - 1) - width / 2, width);
    }
}

void SDKHSliderC::PlaceLabels() {
    // A size message can arrive before the labels exist; then there is nothing to place.
    if (!m_label || !m_low || !m_high) return;
    MeasureTextRow();
    RECT channel{};
    // The labels line up with the ends of the channel the thumb runs in, not with the edges of the
    // window.
    SendMessageA(m_inner, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int half = (channel.right - channel.left) / 2;
    const int row = LabelRowTop();
    MoveWindow(m_low, channel.left, row, half, m_textSize.cy, TRUE);
    MoveWindow(m_high, channel.right - half, row, half, m_textSize.cy, TRUE);
    RECT client{};
    GetClientRect(m_window, &client);
    MoveWindow(m_inner, 0, m_atTop ? m_textSize.cy : 0, client.right, client.bottom - m_textSize.cy - 1,
               TRUE);
}

LRESULT SDKHSliderC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
            case WM_SIZE:
                PlaceLabels();
                break;
            case WM_HSCROLL:
                // The trackbar's notification codes have the same numbers as the scroll bar's SB_
                // codes, so Move can share MovedIndex with the scroll bars.
                if (m_tag) Move(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
                return 0;
            default:
                break;
        }
        return SDKCustCtrlC::OnMessage(message, wParam, lParam);
    } catch (IsisError code) {
        // The error is logged and passed on; dealing with it stays with the caller.
        SDKPrint("qmf::PixErr=%d", code);
        throw;
    }
}

void SDKHSliderC::Move(int code, int32_t position) {
    const auto mask = static_cast<int32_t>(m_text.mask);
    const int32_t count = ChoiceCount();
    const std::optional<int32_t> current = CurrentChoiceIndex(*m_tag, mask, count);
    if (!current || count < 1) return;
    int32_t page = m_pageSize;
    if (m_pageIsTickDistance) page = TickDistance(count);
    // Catches a page size that was not given and also a tick distance that is no real one: page
    // "ticks" with ticks "auto" yields -1 and ends up as a tenth of the choices.
    if (page <= 0) page = TenthPage(count);
    const BarSteps steps{m_lineSize, page, static_cast<int32_t>(SendMessageA(m_inner, TBM_GETRANGEMIN, 0, 0)),
                         static_cast<int32_t>(SendMessageA(m_inner, TBM_GETRANGEMAX, 0, 0))};
    int32_t index = MovedIndex(code, position, *current, steps);
    // A page step that comes too soon becomes the current index, so the comparison below ends the
    // call without writing to the tag.
    if ((code == SB_PAGEUP || code == SB_PAGEDOWN) && !TakePageStep(code == SB_PAGEDOWN)) index = *current;
    index = std::clamp(index, 0, count - 1);
    // The end of a drag passes even without a change: the tag was already written while dragging,
    // but the thumb's final position was not yet set.
    if (index == *current && code != SB_THUMBPOSITION) return;
    if (code != SB_THUMBTRACK) SendMessageA(m_inner, TBM_SETPOS, TRUE, index);
    WriteChoiceAt(*m_tag, mask, index);
}

void SDKHSliderC::EnableAll(bool enable) {
    EnableWindow(m_window, enable);
    // Walks the direct children, so the labels are greyed and restored together with the bar.
    for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EnableWindow(child, enable);
}

void SDKHSliderC::Update() {
    if (!m_tag) return;
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    if (!visible) {
        EnableAll(false);
        ShowWindow(m_inner, SW_HIDE);
        ShowWindow(m_window, SW_HIDE);
        ShowLinkedControls(false);
        return;
    }
    ShowWindow(m_inner, SW_SHOW);
    ShowWindow(m_window, SW_SHOW);
    const int32_t count = ChoiceCount();
    if (count < LEAST_CHOICES) {
        EnableAll(false);
        ShowLinkedControls(true);
        return;
    }
    const auto mask = static_cast<int32_t>(m_text.mask);
    const std::optional<int32_t> current = CurrentChoiceIndex(*m_tag, mask, count);
    if (!m_tag->IsEnabled() || m_driver.IsSnapshotActive() || m_tag->IsDisabled()) {
        // Done once, on the change to disabled. The range 0..0 parks the thumb; the range test in
        // the other branch restores it later.
        if (IsWindowEnabled(m_inner)) {
            SendMessageA(m_inner, TBM_SETRANGE, TRUE, MAKELPARAM(0, 0));
            EnableAll(false);
        }
    } else {
        if (!IsWindowEnabled(m_inner) || !IsWindowEnabled(m_window)) EnableAll(true);
        if (SendMessageA(m_inner, TBM_GETRANGEMIN, 0, 0) != 0 ||
            SendMessageA(m_inner, TBM_GETRANGEMAX, 0, 0) != count - 1) {
            SendMessageA(m_inner, TBM_SETRANGE, TRUE, MAKELPARAM(0, count - 1));
            // A count given with '@' depends on the number of choices: "@10" means a distance of
            // 26 for 256 choices but 10 for 101.
            if (m_ticks > 0) SetTickFrequency(count);
        }
        const int32_t position = current.value_or(0);
        if (SendMessageA(m_inner, TBM_GETPOS, 0, 0) != position)
            SendMessageA(m_inner, TBM_SETPOS, TRUE, position);
        if (m_label) {
            const auto replace = [](HWND label, const std::string& text) {
                char shown[CONTROL_TEXT_LIMIT + 1] = "";
                GetWindowTextA(label, shown, sizeof shown);
                if (label && text != shown) SetWindowTextA(label, text.c_str());
            };
            // A text fixed by a property stays; one taken from the tag is read again, since its
            // choices may have changed.
            if (m_lowText.empty()) replace(m_low, m_tag->GetChoiceText(CHOICE_INDEX_FIRST, mask));
            if (m_highText.empty()) replace(m_high, m_tag->GetChoiceText(CHOICE_INDEX_LAST, mask));
            MakeTickLabels();
        }
    }
    ShowLinkedControls(true);
}

LRESULT CALLBACK SDKHSliderC::PopupTrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* slider = reinterpret_cast<SDKHSliderC*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!slider) return DefWindowProcA(window, message, wParam, lParam);
    // Copied before the message is handled, because closing the popup can destroy the slider and
    // its members with it.
    const WNDPROC original = slider->m_trackbarProc;
    // The last message a window gets: the original procedure is put back and still called, so that
    // the trackbar can free its own data.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
    bool handled = false;
    slider->OnPopupMessage(message, wParam, lParam, handled);
    if (handled) return 0;  // the popup is gone, and with it the slider
    const LRESULT result = CallWindowProcA(original, window, message, wParam, lParam);
    // The trackbar gives up the capture when the button is released. It is taken again so that the
    // next click outside still closes the popup.
    if (message == WM_LBUTTONUP) SetCapture(window);
    return result;
}

void SDKHSliderC::OnPopupMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    const auto close = [this, &handled] {
        // Set before the window is destroyed. The flag lives in the caller, so it outlasts the
        // slider, and nothing here touches a member after this call.
        handled = true;
        DestroyWindow(m_window);
    };
    switch (message) {
        case WM_KEYUP:
            // All three keys close the popup alike; Escape does not put an earlier value back.
            if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return close();
            if (wParam == VK_MENU) m_altDown = false;
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_MENU) m_altDown = (lParam & KEY_DATA_ALT) != 0;
            // Alt with Up or Down closes the popup, as it does for a drop-down list; without Alt
            // the arrow keys stay with the trackbar.
            if ((wParam == VK_UP || wParam == VK_DOWN) && m_altDown) return close();
            break;
        case WM_LBUTTONDOWN: {
            ReleaseCapture();
            // The coordinates are signed: a click 5 pixels left of the bar arrives as 0xFFFB and
            // has to be read as -5, not 65531.
            POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            ClientToScreen(m_inner, &point);
            RECT frame{};
            GetWindowRect(m_inner, &frame);
            // Point and frame are both in screen coordinates here. A click inside goes on to the
            // trackbar, one outside ends the popup.
            if (!PtInRect(&frame, point)) return close();
            break;
        }
        default:
            break;
    }
}

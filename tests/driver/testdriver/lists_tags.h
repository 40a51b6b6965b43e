#pragma once
// The tags of the list dialogs (lists.rc): a settings page's image windows as a scanner with a
// front and a back camera has them, each window switched on by a check box of its own and the
// selected one choosing the image mode the page shows; a list a tag draws itself; and marks
// kept as the bits of one value.

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/errors.h"
#include "core/isis.h"
#include "platform/gdi_objects.h"
#include "test_tags.h"
#include "ui/controls/owner_draw_list_box.h"

namespace lists {

// Where the pages come from.
constexpr int32_t SCAN_AUTOMATIC = 0;
constexpr int32_t SCAN_FLATBED = 2;
constexpr int32_t SCAN_FEEDER = 3;
constexpr int32_t SCAN_DUPLEX = 4;
constexpr int32_t SCAN_BACK_ONLY = 6;
// Image kinds of a side.
constexpr int32_t IMAGE_BITONAL = 0;
constexpr int32_t IMAGE_GREY = 1;
constexpr int32_t IMAGE_COLOUR = 2;
constexpr int32_t IMAGE_AUTO = 3;
// The paper sources whose sheets have a back the back camera can see.
constexpr int32_t PAPER_SOURCE_DUPLEX_LAST = 1;

// The four windows: the text the check list shows, and the tag that switches it on.
constexpr const char* FRONT_FIRST = "Front Image #1";
constexpr const char* FRONT_SECOND = "Front Image #2";
constexpr const char* BACK_FIRST = "Back Image #1";
constexpr const char* BACK_SECOND = "Back Image #2";
inline constexpr const char* kWindowSwitches[] = {"ListFrontFirst", "ListFrontSecond", "ListBackFirst",
                                                  "ListBackSecond"};
inline constexpr const char* kImageWords[] = {"Black and White", "Gray", "Color", "Auto Color Detection"};

// The state the window tags share.
struct WindowState {
    ListTag* scanType = nullptr;
    ListTag* frontImage = nullptr;
    ListTag* backImage = nullptr;
    ListTag* paperSource = nullptr;
    SDKTagBaseC* frontFirst = nullptr;
    SDKTagBaseC* backFirst = nullptr;
    SDKTagBaseC* imageMode = nullptr;
    bool BackVisible() const { return paperSource->UserGetLong(0) <= PAPER_SOURCE_DUPLEX_LAST; }
};

// The selected window: its text, and the windows' switches named by the data words.
class WindowListTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    WindowListTag(SDKDriverBaseC* driver, const char* name, uint16_t id, WindowState& state)
        : NamedTag(driver, name, id), m_state(state) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        std::vector<SDKAsciiChoiceItemC> items;
        const char* texts[] = {FRONT_FIRST, FRONT_SECOND, BACK_FIRST, BACK_SECOND};
        for (int32_t i = 0; i < 4; ++i)
            items.emplace_back(texts[i], i,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kWindowSwitches[i])));
        return std::make_unique<SDKChoiceListAsciiC>(items, FRONT_FIRST, ValueLists());
    }
    // The first window of a side brings its side's image kind to the page.
    void UserSetAscii(const char* text) override {
        const std::string window = text ? text : "";
        NamedTag::UserSetAscii(text);
        if (window == FRONT_FIRST) m_state.imageMode->UserSetLong(0, m_state.frontImage->UserGetLong(0));
        if (window == BACK_FIRST) m_state.imageMode->UserSetLong(0, m_state.backImage->UserGetLong(0));
    }
    bool IsBack() { return UserGetAscii().rfind("Back", 0) == 0; }
    bool IsSecond() {
        const std::string window = UserGetAscii();
        return !window.empty() && window.back() == '2';
    }

private:
    WindowState& m_state;
};

// The front's first window: on while the scan takes the front, and the only choice while the
// back's is off (a scan needs one window).
class FrontFirstTag : public NamedTag<SDKCheckedLongTagC> {
public:
    FrontFirstTag(SDKDriverBaseC* driver, WindowState& state)
        : NamedTag(driver, kWindowSwitches[0], test_tags::LIST_FRONT_FIRST), m_state(state) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        if (m_state.backFirst->GetLong(0) == 1)
            return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(1, 1),
                                                     SDKRatC(1, 1), 1, ValueLists());
        return std::make_unique<SDKChoiceListLongC>(std::vector<int32_t>{1}, 1, ValueLists());
    }
    int32_t UserGetLong(int32_t index) override {
        const int32_t scan = m_state.scanType->UserGetLong(0);
        if (scan == SCAN_FLATBED || scan == SCAN_FEEDER || scan == SCAN_DUPLEX) return 1;
        if (scan == SCAN_BACK_ONLY) return 0;
        return NamedTag::UserGetLong(index);
    }
    void UserSetLong(int32_t index, int32_t value) override {
        const bool back = m_state.backFirst->GetLong(0) == 1;
        if (value == 1) m_state.scanType->UserSetLong(0, back ? SCAN_DUPLEX : SCAN_FEEDER);
        if (value == 0 && back) m_state.scanType->UserSetLong(0, SCAN_BACK_ONLY);
        NamedTag::UserSetLong(index, value);
    }

private:
    WindowState& m_state;
};

class BackFirstTag : public NamedTag<SDKCheckedLongTagC> {
public:
    BackFirstTag(SDKDriverBaseC* driver, WindowState& state)
        : NamedTag(driver, kWindowSwitches[2], test_tags::LIST_BACK_FIRST), m_state(state) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListLongC>(std::vector<int32_t>{0, 1}, 0, ValueLists());
    }
    bool IsEnabled() override { return m_state.BackVisible(); }
    int32_t UserGetLong(int32_t index) override {
        const int32_t scan = m_state.scanType->UserGetLong(0);
        if (scan == SCAN_DUPLEX || scan == SCAN_BACK_ONLY) return 1;
        if (scan == SCAN_FLATBED || scan == SCAN_FEEDER) return 0;
        return NamedTag::UserGetLong(index);
    }
    void UserSetLong(int32_t index, int32_t value) override {
        const bool front = m_state.frontFirst->GetLong(0) == 1;
        if (value == 1) m_state.scanType->UserSetLong(0, front ? SCAN_DUPLEX : SCAN_BACK_ONLY);
        if (value == 0 && front) m_state.scanType->UserSetLong(0, SCAN_FEEDER);
        NamedTag::UserSetLong(index, value);
    }

private:
    WindowState& m_state;
};

// A side's second window: a bitonal copy of a grey or colour first window.
class SecondWindowTag : public NamedTag<SDKCheckedLongTagC> {
public:
    SecondWindowTag(SDKDriverBaseC* driver, const char* name, uint16_t id, WindowState& state, bool back)
        : NamedTag(driver, name, id), m_state(state), m_back(back) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        return std::make_unique<SDKChoiceListLongC>(std::vector<int32_t>{0, 1}, 0, ValueLists());
    }
    bool IsEnabled() override {
        SDKTagBaseC& first = m_back ? *m_state.backFirst : *m_state.frontFirst;
        const int32_t image = (m_back ? m_state.backImage : m_state.frontImage)->UserGetLong(0);
        return first.GetLong(0) == 1 && (image == IMAGE_GREY || image == IMAGE_COLOUR) &&
               (!m_back || m_state.BackVisible());
    }

private:
    WindowState& m_state;
    bool m_back;
};

// The image mode of the selected window, in words; a second window is always bitonal. A
// write goes to the selected side's image kind.
class ImageModeTag : public NamedTag<SDKCheckedLongTagC> {
public:
    ImageModeTag(SDKDriverBaseC* driver, WindowState& state, WindowListTag& windows)
        : NamedTag(driver, "ListImageMode", test_tags::LIST_IMAGE_MODE), m_state(state), m_windows(windows) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        if (m_windows.IsSecond())
            return std::make_unique<SDKChoiceListLongC>(std::vector<int32_t>{IMAGE_BITONAL}, 0, ValueLists());
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(IMAGE_AUTO, 1), SDKRatC(1, 1),
                                                 SDKRatC(0, 1), 1, ValueLists());
    }
    std::string GetChoiceText(int32_t index, int32_t) override { return Word(GetChoice()->GetLong(index)); }
    std::string GetValueText(int32_t, int32_t) override { return Word(GetLong(0)); }
    void SetValueTextAt(int32_t index, const char* text, int32_t mask) override {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kImageWords)); ++i) {
            if (text && std::string(text) == kImageWords[i]) return SetLong(index, i);
        }
        NamedTag::SetValueTextAt(index, text, mask);
    }
    void UserSetLong(int32_t index, int32_t value) override {
        NamedTag::UserSetLong(index, value);
        if (!m_windows.IsSecond())
            (m_windows.IsBack() ? m_state.backImage : m_state.frontImage)->UserSetLong(0, value);
    }

private:
    static std::string Word(int32_t value) {
        return value >= 0 && value < static_cast<int32_t>(std::size(kImageWords)) ? kImageWords[value] : "?";
    }
    WindowState& m_state;
    WindowListTag& m_windows;
};

// Colours the tag draws its items in: the item's text in a square of its colour.
class DrawnColourTag : public TextListTag, public IDrawItem {
public:
    DrawnColourTag(SDKDriverBaseC* driver)
        : TextListTag(driver, "ListColour", test_tags::LIST_COLOUR, {"Red", "Green", "Blue"}, "Green") {}
    static constexpr int ITEM_HEIGHT = 16;
    static constexpr int SWATCH_SIZE = 12;
    void OnCreate(HWND, const CREATESTRUCTA&) override { ++m_created; }
    void OnDestroy() override { ++m_destroyed; }
    int32_t OnMeasureItem(HWND, WPARAM, MEASUREITEMSTRUCT& measure) override {
        measure.itemHeight = ITEM_HEIGHT;
        return 1;
    }
    int32_t OnDrawItem(HWND, WPARAM, const DRAWITEMSTRUCT& draw) override {
        if (draw.itemID == static_cast<UINT>(-1) || !draw.itemData) return 0;
        const std::string text = reinterpret_cast<const char*>(draw.itemData);
        const bool selected = (draw.itemState & ODS_SELECTED) != 0;
        FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const COLORREF colour = text == "Red"     ? RGB(255, 0, 0)
                                : text == "Green" ? RGB(0, 160, 0)
                                                  : RGB(0, 0, 255);
        const RECT swatch{draw.rcItem.left + 2, draw.rcItem.top + 2, draw.rcItem.left + 2 + SWATCH_SIZE,
                          draw.rcItem.top + 2 + SWATCH_SIZE};
        const OwnedGdiObject brush(CreateSolidBrush(colour));
        FillRect(draw.hDC, &swatch, static_cast<HBRUSH>(brush.get()));
        RECT area = draw.rcItem;
        area.left += ITEM_HEIGHT + 4;
        SetBkMode(draw.hDC, TRANSPARENT);
        SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextA(draw.hDC, text.c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER);
        return 1;
    }
    int32_t Created() const { return m_created; }
    int32_t Destroyed() const { return m_destroyed; }

private:
    int32_t m_created = 0;
    int32_t m_destroyed = 0;
};

// Paper names: Gate 1 disables the list, 2 hides it and 3 renames its second name. Legal is
// shown in blue.
constexpr int32_t GATE_DISABLED = 1;
constexpr int32_t GATE_HIDDEN = 2;
constexpr int32_t GATE_RENAMED = 3;
constexpr uint32_t LEGAL_TEXT_COLOR = 0xFF0000;  // blue, as COLORREF

class PaperNamesTag : public NamedTag<SDKCheckedAsciiTagC> {
public:
    PaperNamesTag(SDKDriverBaseC* driver, ListTag& gate)
        : NamedTag(driver, "ListPaper", test_tags::LIST_PAPER), m_gate(gate) {}
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        const bool renamed = m_gate.UserGetLong(0) == GATE_RENAMED;
        std::vector<SDKAsciiChoiceItemC> items;
        for (const char* name : {"Letter", renamed ? "A5" : "A4", "Legal"}) items.emplace_back(name);
        return std::make_unique<SDKChoiceListAsciiC>(items, "Letter", ValueLists());
    }
    bool IsEnabled() override { return m_gate.UserGetLong(0) != GATE_DISABLED; }
    bool IsAvailable() override { return m_gate.UserGetLong(0) != GATE_HIDDEN; }
    std::string GetDisabledValue() override { return UserGetAscii(); }
    uint32_t GetTextColor() override { return UserGetAscii() == "Legal" ? LEGAL_TEXT_COLOR : TAG_NO_COLOR; }

private:
    ListTag& m_gate;
};

// Marks as bits: the items are "Mark 1" to "Mark <count>", at the value's indexes.
class MarksTag : public RangeTag {
public:
    MarksTag(SDKDriverBaseC* driver, const char* name, uint16_t id, int32_t minimum, RangeTag& count)
        : RangeTag(driver, name, id, minimum, 0x7FFFFFFF, 1, minimum), m_count(count) {}
    std::string GetValueText(int32_t index, int32_t mask) override {
        if (index == 0 && mask != 0) return RangeTag::GetValueText(index, mask);
        return index < m_count.GetLong(0) ? "Mark " + std::to_string(index + 1) : "";
    }

private:
    RangeTag& m_count;
};

}  // namespace lists

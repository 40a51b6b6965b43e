// The image list, the hot link, the static push function, the colour button and the date picker
// in real dialogs of the test driver: each shows its tag, writes it as a user's click, pick or
// choice would, and follows a change another control makes.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "control_input.h"
#include "dialog_test.h"
#include "picture_controls_test.h"
#include "testdriver/controls_i.h"
#include "testdriver/push_names.h"

namespace {

using namespace dialogs;

constexpr int32_t PUSH_DECORATED_CALL = 100;  // what the decorated push function adds to PushCalls
constexpr int32_t PUSH_PLAIN_CALL = 1;        // and the plain one
constexpr int TRAY_PICTURE_SIZE = 16;
// The trays' fill colours: the image library's TRAY1 and TRAY3, the driver's TRAY2 (the driver's
// own TRAY1 is grey and must not be seen).
constexpr uint32_t LIBRARY_TRAY1 = 0x00A000;
constexpr uint32_t DRIVER_TRAY2 = 0x0000FF;
constexpr uint32_t LIBRARY_TRAY3 = 0xFF8000;
constexpr uint32_t TRAY_MASK_COLOUR = 0xFFFFFF;  // the pictures' top-left colour

class SmallControlsTest : public DialogTest {
protected:
    std::string Text(uint16_t tag) {
        std::string text;
        return driver.GetAscii(tag, text) == 0 ? text : "<unread>";
    }
};

// The image list's picture, centred in its button: the tray's fill below its second sheet, and
// the colour at the picture's (transparent) top-left corner.
struct TrayShown {
    uint32_t middle;
    uint32_t corner;
};
TrayShown TrayPicture(HWND dialog) {
    const ClientPicture picture(InnerButton(dialog, IDC_I_TRAYS));
    const int left = (picture.Width() - TRAY_PICTURE_SIZE) / 2;
    const int top = (picture.Height() - TRAY_PICTURE_SIZE) / 2;
    return {picture.At(left + 8, top + 11), picture.At(left, top)};
}

TEST_F(SmallControlsTest, TheImageListShowsTheTraysPictureAndAClickStepsToTheNextChoice) {
    enum Action { CLICK, SPACE_KEY, RADIO_THREE };
    const struct {
        Action action;
        int32_t value;   // TrayChoice afterwards
        uint32_t shown;  // the picture's fill
    } steps[] = {
        {CLICK, 2, DRIVER_TRAY2},
        {SPACE_KEY, 3, LIBRARY_TRAY3},
        {CLICK, 1, LIBRARY_TRAY1},  // after the last choice, the first
        {RADIO_THREE, 3, LIBRARY_TRAY3},
    };
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        ASSERT_EQ(driver.SetLong(test_tags::TRAY_CHOICE, 0, 1), 0);
        std::vector<uint32_t> shown;
        std::vector<int32_t> values;
        uint32_t corner = 0;
        const int32_t answer = Run(TEST_TRAYS_DIALOG, TEST_TRAYS_CAPTION, 0, [&](HWND dialog) {
            const TrayShown first = TrayPicture(dialog);
            shown.push_back(first.middle);
            corner = first.corner;
            for (const auto& step : steps) {
                switch (step.action) {
                    case CLICK:
                        ClickButton(dialog, IDC_I_TRAYS);
                        break;
                    case SPACE_KEY:
                        SendMessageA(GetDlgItem(dialog, IDC_I_TRAYS), WM_KEYDOWN, VK_SPACE, 0);
                        break;
                    case RADIO_THREE:
                        ClickButton(dialog, IDC_I_TRAY3);
                        break;
                }
                shown.push_back(TrayPicture(dialog).middle);
                values.push_back(IsChecked(dialog, IDC_I_TRAY3) ? 3
                                                                : (IsChecked(dialog, IDC_I_TRAY2) ? 2 : 1));
            }
            Click(dialog, button);
        });
        EXPECT_EQ(answer, 0);
        std::vector<uint32_t> expectedShown = {LIBRARY_TRAY1};
        std::vector<int32_t> expectedValues;
        for (const auto& step : steps) {
            expectedShown.push_back(step.shown);
            expectedValues.push_back(step.value);
        }
        EXPECT_EQ(shown, expectedShown);
        EXPECT_EQ(values, expectedValues);    // the radio buttons follow the image list
        EXPECT_NE(corner, TRAY_MASK_COLOUR);  // the mask colour shows the button through
        EXPECT_EQ(Long(test_tags::TRAY_CHOICE), button == IDOK ? 3 : 1);
    }
}

// Replaces one function that a module imports, for the life of the object.
class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* library, const char* function, void* replacement) {
        auto* base = reinterpret_cast<BYTE*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             entry->Name; ++entry) {
            if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
                m_slot = &addresses->u1.Function;
                m_original = *m_slot;
                Write(reinterpret_cast<decltype(m_original)>(replacement));
                return;
            }
        }
    }
    ~ImportPatch() {
        if (m_slot) Write(m_original);
    }
    bool Patched() const { return m_slot != nullptr; }

private:
    void Write(DWORD value) {
        DWORD protection = 0;
        VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &protection);
        *m_slot = value;
        VirtualProtect(m_slot, sizeof *m_slot, protection, &protection);
    }
    DWORD* m_slot = nullptr;
    DWORD m_original = 0;
};

// What the driver asked the shell to open; nothing is opened.
struct ShellRequest {
    std::string verb, file;
    int show = 0;
    int calls = 0;
};
ShellRequest g_shellRequest;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
    ++g_shellRequest.calls;
    g_shellRequest.verb = verb ? verb : "";
    g_shellRequest.file = file ? file : "";
    g_shellRequest.show = show;
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));  // above 32: done
}

TEST_F(SmallControlsTest, TheHotLinkShowsItsTagUnderlinedInDarkBlueAndAClickOpensItsTarget) {
    const ImportPatch patch(GetModuleHandleA("TESTDRV.pxn"), "shell32.dll", "ShellExecuteA",
                            reinterpret_cast<void*>(RecordShellExecute));
    ASSERT_TRUE(patch.Patched());
    g_shellRequest = {};
    ASSERT_EQ(driver.SetAscii(test_tags::SUPPORT_LINK, "Support pages"), 0);
    std::vector<std::string> texts;
    LOGFONTA font{};
    COLORREF colour = 0;
    ShellRequest request;
    const int32_t answer = Run(TEST_LINKS_DIALOG, TEST_LINKS_CAPTION, 0, [&](HWND dialog) {
        const HWND link = GetDlgItem(dialog, IDC_I_LINK);
        const HWND inner = InnerButton(dialog, IDC_I_LINK);
        texts.push_back(ItemText(link, IDC_I_LINK));
        GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(inner, WM_GETFONT, 0, 0)), sizeof font, &font);
        const HDC dc = CreateCompatibleDC(nullptr);
        SendMessageA(link, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(inner));
        colour = GetTextColor(dc);
        DeleteDC(dc);
        // The text lets the mouse through to the link's window.
        SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(link, WM_LBUTTONUP, 0, 0);
        request = g_shellRequest;
        ClickButton(dialog, IDC_I_LINK_UPDATES);
        texts.push_back(ItemText(link, IDC_I_LINK));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"Support pages", "Driver updates"}));
    EXPECT_TRUE(font.lfUnderline);
    EXPECT_EQ(colour, RGB(0, 0, 128));
    EXPECT_EQ(request.calls, 1);
    EXPECT_EQ(request.verb, "open");
    EXPECT_EQ(request.file, TEST_LINK_TARGET);
    EXPECT_EQ(request.show, SW_SHOWNORMAL);
    EXPECT_EQ(Text(test_tags::SUPPORT_LINK), "Support pages");
}

TEST_F(SmallControlsTest, TheStaticPushFunctionCallsItsDecoratedExportAndFollowsItsTag) {
    ASSERT_EQ(driver.SetLong(test_tags::PUSH_CALLS, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::TOOLS_OFFERED, 0, 1), 0);
    std::string label;
    std::vector<bool> visible;
    int32_t callsAfterClick = 0;
    const int32_t answer = Run(TEST_LINKS_DIALOG, TEST_LINKS_CAPTION, 0, [&](HWND dialog) {
        const HWND control = GetDlgItem(dialog, IDC_I_PUSH_STATIC);
        label = ItemText(control, IDC_I_PUSH_STATIC);
        SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(control, WM_LBUTTONUP, 0, 0);
        callsAfterClick = Long(test_tags::PUSH_CALLS);
        visible.push_back(IsWindowVisible(control) != FALSE);
        ClickButton(dialog, IDC_I_TOOLS_OFFERED);  // no longer offered: the check goes
        visible.push_back(IsWindowVisible(control) != FALSE);
        ClickButton(dialog, IDC_I_TOOLS_OFFERED);
        visible.push_back(IsWindowVisible(control) != FALSE);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(label, "&Run the check");
    EXPECT_EQ(callsAfterClick, PUSH_DECORATED_CALL);
    EXPECT_EQ(Long(test_tags::PUSH_WINDOW_ID), IDC_I_PUSH_STATIC);
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
}

// The exact name is looked up at every length, the decorated form only up to 124 characters, and
// a name found under neither form only refreshes. Without a name the control is disabled when it
// is made and enabled by the next refresh, as any push function without a tag.
TEST_F(SmallControlsTest, AStaticPushFunctionFindsItsNameAtAnyLengthAndTheDecoratedOneUpTo124) {
    const struct {
        const char* name;
        int control;
        int32_t calls;
    } cases[] = {
        {"decorated, 124 characters", IDC_PUSH_DECORATED_124, PUSH_DECORATED_CALL},
        {"decorated, 125: too long for that form", IDC_PUSH_DECORATED_125, 0},
        {"as it is, 130", IDC_PUSH_PLAIN_130, PUSH_PLAIN_CALL},
        {"200, exported under neither form", IDC_PUSH_NOWHERE_200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::PUSH_CALLS, 0, 0), 0);
        int32_t calls = -1;
        bool namelessEnabled = false;
        const int32_t answer = Run(TEST_PUSH_NAMES_DIALOG, TEST_PUSH_NAMES_CAPTION, 0, [&](HWND dialog) {
            SendMessageA(GetDlgItem(dialog, c.control), WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessageA(GetDlgItem(dialog, c.control), WM_LBUTTONUP, 0, 0);
            calls = Long(test_tags::PUSH_CALLS);
            namelessEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PUSH_NAMELESS)) != FALSE;
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(namelessEnabled) << "the click's refresh enables the control without a name";
    }
}

// The colour button's fill, in the middle of its face.
uint32_t ColourShown(HWND dialog) {
    const ClientPicture picture(InnerButton(dialog, IDC_I_COLOUR));
    return picture.At(picture.Width() / 2, picture.Height() / 2);
}

// The colour dialog's fields of the red, green and blue parts.
constexpr int COLOUR_DIALOG_RED = 706, COLOUR_DIALOG_GREEN = 707, COLOUR_DIALOG_BLUE = 708;
constexpr const char* COLOUR_DIALOG_CAPTION = "Color";

TEST_F(SmallControlsTest, TheColourDialogWritesTheColourAcceptedAndACancelLeavesTheTag) {
    constexpr COLORREF START = RGB(0, 128, 0), CHOSEN = RGB(200, 40, 10), RED = RGB(255, 0, 0);
    const struct {
        const char* name;
        int button;      // in the colour dialog
        COLORREF after;  // MarkColour once it closed
        int32_t calls;   // of the tag: 1 a begin, 100 an accept, 10000 a cancel
    } cases[] = {{"Cancelled", IDCANCEL, START, 10001}, {"Accepted", IDOK, CHOSEN, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::MARK_COLOUR, 0, static_cast<int32_t>(START)), 0);
        ASSERT_EQ(driver.SetLong(test_tags::COLOUR_CALLS, 0, 0), 0);
        std::vector<uint32_t> shown;  // 0xRRGGBB as the picture reads it
        bool colourDialogSeen = false;
        const int32_t answer = Run(TEST_LINKS_DIALOG, TEST_LINKS_CAPTION, 0, [&](HWND dialog) {
            shown.push_back(ColourShown(dialog));
            // The colour dialog is modal on the dialog's thread: the click is queued.
            PostMessageA(InnerButton(dialog, IDC_I_COLOUR), BM_CLICK, 0, 0);
            const HWND colours = WaitForWindow({COLOUR_DIALOG_CAPTION});
            colourDialogSeen = colours != nullptr;
            if (colours) {
                if (c.button == IDOK) {
                    SetDlgItemTextA(colours, COLOUR_DIALOG_RED, std::to_string(GetRValue(CHOSEN)).c_str());
                    SetDlgItemTextA(colours, COLOUR_DIALOG_GREEN, std::to_string(GetGValue(CHOSEN)).c_str());
                    SetDlgItemTextA(colours, COLOUR_DIALOG_BLUE, std::to_string(GetBValue(CHOSEN)).c_str());
                }
                PostClick(colours, c.button);
                const DWORD start = GetTickCount();
                while (IsWindow(colours) && GetTickCount() - start < WAIT_MS) Sleep(POLL_MS);
            }
            shown.push_back(ColourShown(dialog));
            ClickButton(dialog, IDC_I_COLOUR_RED);  // another control writes the tag
            shown.push_back(ColourShown(dialog));
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(colourDialogSeen);
        const auto asPixel = [](COLORREF colour) {
            return static_cast<uint32_t>(GetRValue(colour) << 16 | GetGValue(colour) << 8 |
                                         GetBValue(colour));
        };
        EXPECT_EQ(shown, (std::vector<uint32_t>{asPixel(START), asPixel(c.after), asPixel(RED)}));
        EXPECT_EQ(Long(test_tags::COLOUR_CALLS), c.calls);
    }
}

SYSTEMTIME Date(WORD year, WORD month, WORD day) {
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    return date;
}

TEST_F(SmallControlsTest, TheDatePickerShowsItsTagsDateInItsFormatAndAPickWritesTheTag) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        ASSERT_EQ(driver.SetAscii(test_tags::SHIP_DATE, "2026-12-29"), 0);
        ASSERT_EQ(driver.SetLong(test_tags::DATE_STYLE, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::DATE_CHANGES, 0, 0), 0);
        SYSTEMTIME shown{};
        LONG style = 0;
        std::vector<std::string> texts;
        std::string written;
        const int32_t answer = Run(TEST_LINKS_DIALOG, TEST_LINKS_CAPTION, 0, [&](HWND dialog) {
            const HWND control = GetDlgItem(dialog, IDC_I_DATE);
            const HWND picker = GetWindow(control, GW_CHILD);
            SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
            style = GetWindowLongA(picker, GWL_STYLE);
            texts.push_back(TextOf(picker));
            ClickButton(dialog, IDC_I_DATE_DAY_FIRST);  // another control changes the format
            texts.push_back(TextOf(picker));
            // The user picks the 15th of January 2027: the picker moves and tells its parent.
            SYSTEMTIME picked = Date(2027, 1, 15);
            SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&picked));
            NMDATETIMECHANGE change{};
            change.nmhdr = {picker, static_cast<UINT_PTR>(GetDlgCtrlID(picker)), DTN_DATETIMECHANGE};
            change.dwFlags = GDT_VALID;
            change.st = picked;
            SendMessageA(control, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
            written = Text(test_tags::SHIP_DATE);
            Click(dialog, button);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shown.wYear, 2026);
        EXPECT_EQ(shown.wMonth, 12);
        EXPECT_EQ(shown.wDay, 29);
        // Typed dates reach the tag as user strings; the picker keeps its text at the left.
        EXPECT_EQ(style & (DTS_APPCANPARSE | DTS_RIGHTALIGN), DTS_APPCANPARSE);
        EXPECT_EQ(texts, (std::vector<std::string>{"2026-12-29", "29.12.2026"}));
        EXPECT_EQ(written, "2027-01-15");
        EXPECT_EQ(Long(test_tags::DATE_CHANGES), 1);
        EXPECT_EQ(Text(test_tags::SHIP_DATE), button == IDOK ? "2027-01-15" : "2026-12-29");
    }
}

TEST_F(SmallControlsTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return Run(TEST_SMALL_CONTROLS_DIALOG, TEST_SMALL_CONTROLS_CAPTION, 0, [button](HWND dialog) {
            ClickButton(dialog, IDC_I_TRAYS);
            // The link's cursor and font are made when first needed.
            SendMessageA(GetDlgItem(dialog, IDC_I_LINK), WM_SETCURSOR,
                         reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_I_LINK)),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            ClientPicture picture(InnerButton(dialog, IDC_I_COLOUR));
            Click(dialog, button);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

}  // namespace

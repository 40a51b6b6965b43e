// dialogshots OUTPUT-FOLDER: a picture of every dialog the driver and the test driver open, as
// OUTPUT-FOLDER\NAME.bmp. The model's dialogs open through their dialog messages, the test
// driver's templates (every dialog resource of its module) through its OpenDialog command: the
// popup templates one by one, the page templates (child windows) together in one sheet. A sheet
// is pictured once for each page, NAME-TAB.bmp after the first.
//
// Each dialog is opened on a host thread of its own, which stays in the dialog's modal loop;
// this thread waits for the window, copies it into a bitmap and closes it. A message box that
// comes instead (a dialog that could not be made) is reported, answered and gets no picture.
// Answers 0 unless a picture could not be taken or written.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bitmap_file.h"
#include "core/isis.h"
#include "isis_host.h"
#include "platform/gdi_objects.h"

namespace {

using isishost::DriverInstance;
using isishost::DriverModule;

constexpr DWORD WAIT_MS = 5000;
constexpr DWORD POLL_MS = 20;
// Time for the controls to paint themselves after the window came.
constexpr DWORD SETTLE_MS = 300;
// How often a window that is still changing is looked at again before it is pictured anyway.
constexpr int STILL_LOOKS = 10;
constexpr int MESSAGE_TEXT_ID = 0xFFFF;
constexpr uint16_t TEST_DRIVER_OPEN_DIALOG = 5160;
constexpr uint16_t TEST_DRIVER_DIALOG_FLAGS = 5161;
constexpr int32_t SHEET_FLAG = 0x80;
constexpr const char* TEST_DRIVER_SHEET_CAPTION = "Pages of the test driver";
constexpr const char* TAB_CLASS = "SysTabControl32";
constexpr const char* PANEL_TEMPLATE_PREFIX = "TESTPANEL";
// The test driver docks a panel on its next sheet ("name,side,template"), and keeps the panels'
// open states in a text of its settings.
constexpr uint16_t TEST_DRIVER_DOCK_PANEL = 7808;
constexpr uint16_t TEST_DRIVER_PANEL_STATUS = 7809;
constexpr int BITS_PER_SAMPLE = 8;
constexpr int RGB_SAMPLES = 3;
constexpr int32_t PHOTOMETRIC_RGB = 2;
constexpr int32_t SCREEN_RESOLUTION = 96;

// A dialog that a button of a sheet's page opens: the page's index and the button's id.
struct OpenedFrom {
    int page = -1;  // none: the message's own window is pictured
    int button = 0;
};

struct ModelDialog {
    const char* name;
    uint16_t message;
    OpenedFrom from;
    int32_t flags;
    bool drawnPage;  // a host's paint callback draws a page, and two scan areas lie on it
};

// The dialog flag that shows the preview image in the scan-area dialog.
constexpr int32_t SHOW_PREVIEW_IMAGE = 0x08;

// The model's dialogs a host can open, and those their buttons open.
constexpr ModelDialog kModelDialogs[] = {
    {"ABOUTDIALOG", PIX_DRV_ABOUT_DIALOG, {}, 0, false},
    {"CONFIGUREDIALOG", PIX_DRV_CONFIGURE, {}, 0, false},
    {"AREADIALOG", PIX_DRV_AREA_DIALOG, {}, SHOW_PREVIEW_IMAGE, true},
    {"SETTINGS", PIX_DRV_SET_DIALOG, {}, 0, false},
    {"NETWORKSETUP", PIX_DRV_NETWORK_OPENDIALOG, {}, 0, false},
    // The Network page's Add button and the Local page's Share button.
    {"DLG_ADDNETWORKSCANNER", PIX_DRV_NETWORK_OPENDIALOG, {0, 1004}, 0, false},
    {"DLG_SHARESCANNER", PIX_DRV_NETWORK_OPENDIALOG, {1, 1001}, 0, false},
    // The Main page's button of the presets dialog.
    {"PPG_PROFILE", PIX_DRV_SET_DIALOG, {0, 2002}, 0, false},
};

// The host's paint callback of the pictures: a Letter page scanned at 100 dpi, white, with a
// heading and lines of text in gray, drawn over the whole window as the preview shows it at its
// base zoom.
namespace drawn_page {

constexpr int32_t OPERATION_MASK = 0xFFFF;
constexpr int TAG_SHIFT = 16;
constexpr int32_t GET_IMAGE_TAG = 3;
constexpr int32_t PAINT = 5;
constexpr int32_t IMAGE_WIDTH = 256;
constexpr int32_t IMAGE_LENGTH = 257;
constexpr int32_t X_RESOLUTION = 282;
constexpr int32_t Y_RESOLUTION = 283;
constexpr int32_t WIDTH = 850;
constexpr int32_t LENGTH = 1100;
constexpr int32_t RESOLUTION = 100;
constexpr COLORREF PAPER = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF INK = RGB(0x60, 0x60, 0x60);
// The text block in hundredths of the page: margins, the heading, then lines of text.
constexpr int MARGIN = 10;
constexpr int HEADING_TOP = 8;
constexpr int HEADING_HEIGHT = 3;
constexpr int FIRST_LINE = 16;
constexpr int LINE_PITCH = 3;
constexpr int LINE_COUNT = 24;
constexpr int HUNDRED = 100;

struct PaintRequest {
    uint32_t size;
    HDC dc;
    RECT client;
    RECT clipBox;
};
static_assert(sizeof(PaintRequest) == 40);

void Bar(HDC dc, const RECT& page, int left, int top, int right, int height, HBRUSH ink) {
    const LONG width = page.right - page.left;
    const LONG length = page.bottom - page.top;
    const RECT bar{page.left + width * left / HUNDRED, page.top + length * top / HUNDRED,
                   page.left + width * right / HUNDRED, page.top + length * (top + height) / HUNDRED};
    FillRect(dc, &bar, ink);
}

int32_t __stdcall Callback(int32_t opword, int32_t param, int32_t /*userValue*/) {
    auto* words = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(static_cast<uint32_t>(param)));
    const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(opword) >> TAG_SHIFT);
    switch (opword & OPERATION_MASK) {
        case GET_IMAGE_TAG:
            if (tag == IMAGE_WIDTH) words[0] = WIDTH;
            if (tag == IMAGE_LENGTH) words[0] = LENGTH;
            if (tag == X_RESOLUTION || tag == Y_RESOLUTION) words[0] = RESOLUTION, words[1] = 1;
            return 0;
        case PAINT: {
            const auto* request = reinterpret_cast<const PaintRequest*>(words);
            OwnedGdiObject paper(CreateSolidBrush(PAPER));
            OwnedGdiObject ink(CreateSolidBrush(INK));
            FillRect(request->dc, &request->client, static_cast<HBRUSH>(paper.get()));
            const auto brush = static_cast<HBRUSH>(ink.get());
            Bar(request->dc, request->client, MARGIN, HEADING_TOP, HUNDRED / 2, HEADING_HEIGHT, brush);
            for (int line = 0; line < LINE_COUNT; ++line) {
                // Every fifth line ends a paragraph short.
                const int right = line % 5 == 4 ? HUNDRED * 3 / 5 : HUNDRED - MARGIN;
                Bar(request->dc, request->client, MARGIN, FIRST_LINE + line * LINE_PITCH, right, 1, brush);
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace drawn_page

// Two scan areas on the front, at 300 dpi: a wide one across the top and a smaller one below.
void LayTwoAreas(DriverInstance& driver) {
    constexpr uint16_t WINDOW = 1690, WINDOW_COUNT_FRONT = 1708, X_RESOLUTION = 282, Y_RESOLUTION = 283;
    constexpr uint16_t X_POSITION = 286, Y_POSITION = 287, IMAGE_WIDTH = 256, IMAGE_LENGTH = 257;
    constexpr int32_t DPI = 300;
    struct Area {
        int32_t x, y, width, length;
    };
    constexpr Area kAreas[] = {{150, 150, 2250, 1200}, {150, 1650, 1200, 1350}};
    driver.SetRational(X_RESOLUTION, 0, {DPI, 1});
    driver.SetRational(Y_RESOLUTION, 0, {DPI, 1});
    driver.SetLong(WINDOW_COUNT_FRONT, 0, 2);
    for (int32_t window = 2; window >= 1; --window) {
        const Area& area = kAreas[window - 1];
        driver.SetLong(WINDOW, 0, window);
        driver.SetLong(X_POSITION, 0, area.x);
        driver.SetLong(Y_POSITION, 0, area.y);
        driver.SetLong(IMAGE_WIDTH, 0, area.width);
        driver.SetLong(IMAGE_LENGTH, 0, area.length);
    }
}

// Dialog templates of the test driver that show a failure rather than a dialog.
const std::set<std::string> kFailingTemplates = {"TESTMISSINGTAG"};

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::set<HWND>*>(windows)->insert(window);
    return TRUE;
}

std::set<HWND> VisibleWindows() {
    std::set<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string TextOf(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool IsMessageBox(HWND window) { return GetDlgItem(window, MESSAGE_TEXT_ID) != nullptr; }

void Close(HWND window, int button) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

// The tab text as a part of a file name: its letters and digits.
std::string FileNamePart(const std::string& text) {
    std::string part;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) part += c;
    }
    return part;
}

// The window's pixels on the screen, rows of BGR samples padded to whole words; empty when they
// could not be read.
std::vector<uint8_t> ScreenRows(HWND window, int& width, int& height) {
    RECT frame{};
    GetWindowRect(window, &frame);
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0) return {};
    const HDC screen = GetDC(nullptr);
    OwnedDc memory(CreateCompatibleDC(screen));
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    if (!memory || !bitmap) return {};
    std::vector<uint8_t> rows;
    const size_t stride = (static_cast<size_t>(width) * RGB_SAMPLES + 3) & ~size_t{3};
    {
        // Wine's PrintWindow paints the background alone, so the window is copied from the
        // screen, where nothing lies on top of it: there is no window manager to move it.
        SelectedObject selected(memory.get(), bitmap.get());
        const HDC screenNow = GetDC(nullptr);
        const BOOL copied =
            BitBlt(memory.get(), 0, 0, width, height, screenNow, frame.left, frame.top, SRCCOPY | CAPTUREBLT);
        ReleaseDC(nullptr, screenNow);
        if (!copied) return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = BITS_PER_SAMPLE * RGB_SAMPLES;
    info.bmiHeader.biCompression = BI_RGB;
    rows.resize(stride * static_cast<size_t>(height));
    if (GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), rows.data(), &info,
                  DIB_RGB_COLORS) != height)
        return {};
    return rows;
}

// The window as the screen shows it, written as a 24-bit bitmap file.
bool Picture(HWND window, const std::string& path) {
    // A window is pictured once it has stopped changing: a page may go on painting for a while
    // after it has been made.
    int width = 0, height = 0;
    std::vector<uint8_t> rows = ScreenRows(window, width, height);
    for (int look = 0; look < STILL_LOOKS && !rows.empty(); ++look) {
        Sleep(SETTLE_MS);
        std::vector<uint8_t> again = ScreenRows(window, width, height);
        const bool still = again == rows;
        rows = std::move(again);
        if (still) break;
    }
    if (rows.empty()) return false;
    const size_t stride = (static_cast<size_t>(width) * RGB_SAMPLES + 3) & ~size_t{3};
    isishost::ScannedPage page;
    page.format.width = width;
    page.format.length = height;
    page.format.bitsPerSample = BITS_PER_SAMPLE;
    page.format.samplesPerPixel = RGB_SAMPLES;
    page.format.photometric = PHOTOMETRIC_RGB;
    page.format.xResolution = {SCREEN_RESOLUTION, 1};
    const size_t line = static_cast<size_t>(width) * RGB_SAMPLES;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * stride;
        for (size_t x = 0; x < line; x += RGB_SAMPLES) {
            page.bytes.insert(page.bytes.end(), {row[x + 2], row[x + 1], row[x]});  // BGR to RGB
        }
    }
    return isishost::WriteBitmapFile(path, page);
}

class Photographer {
public:
    explicit Photographer(std::string folder) : m_folder(std::move(folder)) {}

    // Opens one dialog with `open` on a host thread and pictures it as NAME; or, `from` a page
    // of the sheet that comes, the dialog that the page's button opens.
    void Shoot(const std::string& name, bool expectFailure, const std::function<void()>& open,
               OpenedFrom from = {}) {
        const std::set<HWND> before = VisibleWindows();
        std::atomic<bool> returned{false};
        std::thread host([&] {
            open();
            returned = true;
        });
        bool pictured = false;
        std::set<HWND> seen = before;
        const DWORD start = GetTickCount();
        while (!returned && GetTickCount() - start < WAIT_MS) {
            for (HWND window : VisibleWindows()) {
                // A box is answered until it goes: an answer may come before it listens.
                if (IsMessageBox(window) && !before.count(window)) Close(window, IDOK);
                if (!seen.insert(window).second) continue;
                if (IsMessageBox(window)) {
                    if (!expectFailure) {
                        std::printf("%s: %s: %s\n", name.c_str(), TextOf(window).c_str(),
                                    TextOf(GetDlgItem(window, MESSAGE_TEXT_ID)).c_str());
                    }
                    Close(window, IDOK);
                } else if (expectFailure) {
                    // A template made to fail gets no picture, whatever its failure leaves.
                    Close(window, IDCANCEL);
                } else if (from.page >= 0) {
                    PressOnPage(window, from);
                    from = {};
                } else if (!pictured) {
                    Sleep(SETTLE_MS);
                    pictured = Picture(window, m_folder + "\\" + name + ".bmp");
                    if (!pictured) {
                        std::printf("%s: the window could not be pictured\n", name.c_str());
                        ++m_failures;
                    } else {
                        PictureOtherPages(window, name);
                    }
                    Close(window, IDCANCEL);
                }
            }
            Sleep(POLL_MS);
        }
        // A dialog that stays is cancelled, and so is anything it opened, until the host's call
        // returns.
        while (!returned) {
            for (HWND window : VisibleWindows()) {
                if (!before.count(window)) Close(window, IsMessageBox(window) ? IDOK : IDCANCEL);
            }
            Sleep(POLL_MS);
        }
        host.join();
        if (pictured) std::printf("%s\n", name.c_str());
    }

    int Failures() const { return m_failures; }

private:
    // The sheet's loop wakes for posted messages only; the dialog runs modal on its thread.
    static void PressOnPage(HWND sheet, OpenedFrom from) {
        ShowPage(sheet, from.page);
        const auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        const HWND control = page ? GetDlgItem(page, from.button) : nullptr;
        const HWND button = control ? GetDlgItem(control, from.button) : nullptr;
        if (button) PostMessageA(button, BM_CLICK, 0, 0);
    }

    // Chooses a page as a click on its tab would, and waits until the sheet shows it and has
    // painted it: a page is made the first time it is chosen, which takes its time. The sheet's
    // loop wakes for posted messages only.
    static void ShowPage(HWND sheet, int page) {
        PostMessageA(sheet, PSM_SETCURSEL, page, 0);
        const HWND tab = FindWindowExA(sheet, nullptr, TAB_CLASS, nullptr);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < WAIT_MS) {
            const auto shown = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            const auto wanted = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_INDEXTOHWND, page, 0));
            if (tab && SendMessageA(tab, TCM_GETCURSEL, 0, 0) == page && shown && shown == wanted &&
                IsWindowVisible(shown))
                break;
            Sleep(POLL_MS);
        }
        Sleep(SETTLE_MS);
    }

    // A sheet shows its first page when it opens; the others are chosen as a click on their tab
    // would, each pictured as NAME-TAB.
    void PictureOtherPages(HWND sheet, const std::string& name) {
        const HWND tab = FindWindowExA(sheet, nullptr, TAB_CLASS, nullptr);
        if (!tab) return;
        const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int page = 1; page < count; ++page) {
            char text[64] = "";
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(tab, TCM_GETITEMA, page, reinterpret_cast<LPARAM>(&item));
            ShowPage(sheet, page);
            const std::string pageName = name + "-" + FileNamePart(text);
            if (!Picture(sheet, m_folder + "\\" + pageName + ".bmp")) {
                std::printf("%s: the page could not be pictured\n", pageName.c_str());
                ++m_failures;
            } else {
                std::printf("%s\n", pageName.c_str());
            }
        }
    }

    std::string m_folder;
    int m_failures = 0;
};

std::string StageFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

BOOL CALLBACK CollectDialogName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(names)->push_back(name);
    return TRUE;
}

// Whether the template is a page, made as a child of its sheet.
bool IsPageTemplate(HMODULE module, const std::string& name) {
    const HRSRC found = FindResourceA(module, name.c_str(), RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* words = static_cast<const WORD*>(loaded ? LockResource(loaded) : nullptr);
    if (!words) return false;
    // An extended template (version 1, signature 0xFFFF) keeps its style after its help id and
    // extended style; a plain one begins with it.
    constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;
    const bool extended = words[0] == 1 && words[1] == EXTENDED_SIGNATURE;
    DWORD style = 0;
    std::memcpy(&style, extended ? words + 6 : words, sizeof style);
    return (style & WS_CHILD) != 0;
}

void ShootModel(Photographer& photographer, const std::string& stage) {
    DriverModule module(stage + "\\KM772ZTP.pxn");
    if (!module.IsLoaded()) {
        std::printf("KM772ZTP.pxn: %s\n", module.LoadError().c_str());
        return;
    }
    DriverInstance driver(module);
    if (driver.Load() < 0) return;
    if (const int32_t result = driver.Start(); result != 0)
        std::printf("KM772ZTP.pxn: the start answered 0x%08x\n", static_cast<unsigned>(result));
    for (const ModelDialog& dialog : kModelDialogs) {
        if (dialog.drawnPage) {
            LayTwoAreas(driver);
            driver.Send(PIX_DRV_SET_PAINT_CALLBACK,
                        static_cast<int32_t>(reinterpret_cast<uintptr_t>(&drawn_page::Callback)), 1);
        }
        photographer.Shoot(
            dialog.name, false, [&] { driver.Send(dialog.message, 0, dialog.flags); }, dialog.from);
        if (dialog.drawnPage) driver.Send(PIX_DRV_SET_PAINT_CALLBACK, 0, 0);
    }
}

void ShootTestDriver(Photographer& photographer, const std::string& stage) {
    DriverModule module(stage + "\\TESTDRV.pxn");
    if (!module.IsLoaded()) {
        std::printf("TESTDRV.pxn: %s\n", module.LoadError().c_str());
        return;
    }
    std::vector<std::string> names;
    EnumResourceNamesA(module.Module(), RT_DIALOG, CollectDialogName, reinterpret_cast<LONG_PTR>(&names));
    DriverInstance driver(module);
    if (driver.Load() < 0 || driver.Start() != 0) return;
    std::string pages;
    for (const std::string& name : names) {
        // The panels are pictured docked to a sheet of their own below.
        if (name.rfind(PANEL_TEMPLATE_PREFIX, 0) == 0) continue;
        if (IsPageTemplate(module.Module(), name)) {
            pages += (pages.empty() ? "" : "|") + name;
            continue;
        }
        photographer.Shoot("TESTDRV-" + name, kFailingTemplates.count(name) != 0,
                           [&] { driver.SetAscii(TEST_DRIVER_OPEN_DIALOG, name.c_str()); });
    }
    if (!pages.empty()) {
        const std::string sheet = pages + "," + TEST_DRIVER_SHEET_CAPTION;
        photographer.Shoot("TESTDRV-PAGES", false, [&] {
            driver.SetLong(TEST_DRIVER_DIALOG_FLAGS, 0, SHEET_FLAG);
            driver.SetAscii(TEST_DRIVER_OPEN_DIALOG, sheet.c_str());
            driver.SetLong(TEST_DRIVER_DIALOG_FLAGS, 0, 0);
        });
    }
    // A sheet with open panels above and left of its tab control, each with its bar.
    driver.SetAscii(TEST_DRIVER_PANEL_STATUS, "");
    driver.SetAscii(TEST_DRIVER_DOCK_PANEL, ",top,TESTPANELTOP");
    driver.SetAscii(TEST_DRIVER_DOCK_PANEL, ",left,TESTPANELLEFT");
    driver.SetLong(TEST_DRIVER_DIALOG_FLAGS, 0, SHEET_FLAG);
    photographer.Shoot("TESTDRV-DOCKEDPANELS", false,
                       [&] { driver.SetAscii(TEST_DRIVER_OPEN_DIALOG, "TESTPANELPAGE,Docked Panels"); });
    driver.SetLong(TEST_DRIVER_DIALOG_FLAGS, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialogshots OUTPUT-FOLDER\n");
        return 2;
    }
    // Each line is seen as it comes, also when the program must be stopped.
    setvbuf(stdout, nullptr, _IONBF, 0);
    CreateDirectoryA(argv[1], nullptr);
    Photographer photographer(argv[1]);
    const std::string stage = StageFolder();
    ShootModel(photographer, stage);
    ShootTestDriver(photographer, stage);
    return photographer.Failures() > 0 ? 1 : 0;
}

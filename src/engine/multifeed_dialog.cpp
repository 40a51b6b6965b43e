// The multifeed dialog: the device scan thread shows the sheet the scanner fed with another
// and waits for the user's answer. The images go through bitmap files in the temporary folder.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/kelui_loc.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "engine/trace_log.h"
#include "platform/gdi_objects.h"
#include "platform/kernel_handles.h"
#include "resources/show_image_dialog.h"

namespace {

// Holds neither of the pair marks below, so NamesPair can tell a lone picture from a pair by its
// path.
constexpr const char* MULTIFEED_BITMAP = "Multifeed.bmp";
constexpr const char* MULTIFEED_FRONT_BITMAP = "Multifeed1.bmp";
constexpr const char* MULTIFEED_BACK_BITMAP = "Multifeed2.bmp";
// These must stay substrings of the two pair file names. The switch button takes entry 0 as the
// front.
constexpr const char* PAIR_MARKS[] = {"Multifeed1", "Multifeed2"};

// How often the panel is asked while the scanner holds the sheet.
constexpr UINT PANEL_POLL_MS = 1000;
namespace PanelAnswer {
// Any other answer, 0 included, gives no command and leaves the dialog open until the next poll.
constexpr uint8_t CONTINUE = 1;
constexpr uint8_t DISCARD = 2;
constexpr uint8_t STOP = 3;
}  // namespace PanelAnswer
// Tells the scanner that the held sheet may go.
constexpr int32_t ITEM_RELEASE_HELD_SHEET = 0x4014;
constexpr int32_t RELEASE_HELD_SHEET_BYTES = 8;

// Bitmap headers count pixels per metre: 300 dpi gives 300 * 39.37 + 0.5 = 11811.5, stored as
// 11811.
constexpr double INCHES_PER_METRE = 39.37;
constexpr uint16_t BITMAP_MAGIC = 0x4D42;  // "BM"
constexpr uint32_t GREY_LEVELS = 256;

const LibraryEntryTable& Entries() { return Libraries().Entries(); }

// The preview path is the only record of whether one picture or two were written. The dialog asks
// here when it opens and again when it deletes the files.
bool NamesPair(const std::string& path) {
    for (const char* mark : PAIR_MARKS) {
        if (path.find(mark) != std::string::npos) return true;
    }
    return false;
}

// The sheet stretched over the picture, on white where there is none.
void PaintPreview(HDC target, const RECT& area, HBITMAP bitmap) {
    // The white goes down first because the early returns below leave it as the whole picture.
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BITMAP size{};
    if (!bitmap || !GetObjectA(bitmap, sizeof size, &size)) return;
    const OwnedDc memory(CreateCompatibleDC(target));
    if (!memory) return;
    // Declared after the memory DC and so destroyed before it; the bitmap must not stay selected
    // in a DC that is being deleted.
    const SelectedObject selected(memory.get(), bitmap);
    // HALFTONE averages source pixels, so thin strokes of a large scan stay visible when it is
    // shrunk to the control.
    SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), 0,
               0, size.bmWidth, size.bmHeight, SRCCOPY);
}

}  // namespace

// A Windows bitmap of the image: bitonal with a black and white palette, grey with a grey one,
// colour as 24-bit pixels in the file's blue-green-red order; rows bottom-up, each padded to
// four bytes.
bool WriteBitmapFile(const char* path, const uint8_t* image, const ImageDescription& description) {
    Trace().Write(TRACE_BITMAP_FILE, "Write bitmap", "   ", 1, 0, path, TraceLevel::STEPS);
    const uint8_t type = description.ImageType;
    // Any type other than black and white or grey is written as 24-bit colour.
    const uint16_t bits = type == ImageType::BLACK_AND_WHITE ? 1 : type == ImageType::GREY ? 8 : 24;
    const uint32_t paletteEntries = bits == 1 ? 2 : bits == 8 ? GREY_LEVELS : 0;
    // Rounds the row up to whole 32-bit words: 1001 bitonal pixels give (1001 + 31) / 32 * 4 = 128
    // bytes, 1001 colour pixels give 3004. The source has its own row length, which may differ.
    const uint32_t rowBytes = (description.Width * bits + 31) / 32 * 4;
    const uint32_t sourceRow = description.BytesPerLine;

    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = static_cast<LONG>(description.Width);
    // A positive height declares the rows bottom-up, so the loop that writes them has to start
    // with the last one.
    info.biHeight = static_cast<LONG>(description.Length);
    info.biPlanes = 1;
    info.biBitCount = bits;
    info.biCompression = BI_RGB;
    info.biSizeImage = rowBytes * description.Length;
    info.biXPelsPerMeter = static_cast<LONG>(description.XResolution * INCHES_PER_METRE + 0.5);
    info.biYPelsPerMeter = static_cast<LONG>(description.YResolution * INCHES_PER_METRE + 0.5);
    info.biClrUsed = paletteEntries;
    std::vector<RGBQUAD> palette(paletteEntries);
    for (uint32_t i = 0; i < paletteEntries; ++i) {
        // Bitonal: entry 0 black, entry 1 white.
        const auto level = static_cast<BYTE>(bits == 1 ? i * 255 : i);
        palette[i] = {level, level, level, 0};
    }
    file.bfType = BITMAP_MAGIC;
    // The pixels follow the 14 and 40 byte headers and the palette: offset 62 for bitonal, 1078
    // for grey, 54 for colour.
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + palette.size() * sizeof(RGBQUAD));
    file.bfSize = file.bfOffBits + info.biSizeImage;

    // CREATE_ALWAYS replaces a file of the same name left by an earlier multifeed.
    OwnedHandle out(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    bool written = true;
    // After one failed or short write, written stays false and the later calls write nothing, so
    // the result covers the whole file.
    const auto put = [&](const void* bytes, size_t count) {
        DWORD done = 0;
        written = written && WriteFile(out.get(), bytes, static_cast<DWORD>(count), &done, nullptr) &&
                  done == count;
    };
    put(&file, sizeof file);
    put(&info, sizeof info);
    if (!palette.empty()) put(palette.data(), palette.size() * sizeof(RGBQUAD));
    // One buffer serves all rows. It starts at zero, and the colour loop never touches the padding
    // bytes at its end.
    std::vector<uint8_t> row(rowBytes, 0);
    // The test comes before the decrement, so the unsigned counter is safe to run down: a length
    // of 3 visits rows 2, 1 and 0, a length of 0 visits none.
    for (uint32_t y = description.Length; y-- > 0 && written;) {
        const uint8_t* source = image + static_cast<size_t>(y) * sourceRow;
        if (bits == 24) {
            for (uint32_t x = 0; x < description.Width; ++x) {
                // The source pixels are red-green-blue; swapping the outer two bytes gives the
                // file's order.
                row[3 * x] = source[3 * x + 2];
                row[3 * x + 1] = source[3 * x + 1];
                row[3 * x + 2] = source[3 * x];
            }
        } else {
            // Grey rows, and bitonal rows, whose set bits are white as the palette's entry 1.
            memcpy(row.data(), source, std::min(sourceRow, rowBytes));
        }
        put(row.data(), row.size());
    }
    return written;
}

// Leaves the folder, path and size of the preview in m_transfer, where the dialog reads them, so
// it has to run before ShowMultifeedDialog.
void ScannerDevice::WriteMultifeedBitmaps(MultifeedPreview preview) {
    ScanTransfer& t = m_transfer;
    char temporary[MAX_PATH] = "";
    GetTempPathA(sizeof temporary, temporary);
    t.temporaryFolder = temporary;
    const std::string& folder = t.temporaryFolder;
    // Only the image written with first set gives the preview its path and size.
    const auto write = [&](const HeldImage& image, const char* name, bool first) {
        const std::string path = folder + name;
        WriteBitmapFile(path.c_str(), image.pixels.data(), image.description);
        if (first) {
            t.previewPath = path;
            t.previewWidth = static_cast<int32_t>(image.description.Width);
            t.previewLength = static_cast<int32_t>(image.description.Length);
        }
    };
    switch (preview) {
        case MultifeedPreview::Pair:
            // The back is recorded as the preview. Its name carries a pair mark, which makes the
            // dialog offer the switch button, and its size is used to load both sides.
            write(t.previewCopy, MULTIFEED_BACK_BITMAP, true);
            write(t.heldFront, MULTIFEED_FRONT_BITMAP, false);
            break;
        case MultifeedPreview::HeldFrontAlone:
            write(t.heldFront, MULTIFEED_BITMAP, true);
            break;
        case MultifeedPreview::Single:
            write(t.previewCopy, MULTIFEED_BITMAP, true);
            break;
    }
    m_bFirstOfPair = true;
    // Cleared only after the switch, since two of the cases still write this image to a file.
    t.heldFront.Clear();
}

// Blocks the calling thread until the dialog ends. The user's choice comes back in the stop and
// discard flags of m_transfer; every EndDialog here passes 1, so -1 and 0 can only mean that no
// dialog was shown.
void ScannerDevice::ShowMultifeedDialog() {
    const INT_PTR answer = DialogBoxParamA(m_hModule, SHOW_IMAGE_DIALOG, nullptr, ShowImageDlgProc,
                                           reinterpret_cast<LPARAM>(this));
    if (answer == -1 || answer == 0) {
        // Nobody could be asked: a multifeed sheet is never kept unseen.
        Trace().Number("SHOWIMAGEDLG failed", static_cast<int32_t>(GetLastError()));
        m_transfer.stopRequested = true;
    }
}

INT_PTR CALLBACK ScannerDevice::ShowImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object arrives only with WM_INITDIALOG. Messages sent earlier, such as WM_SETFONT, find
    // a null pointer below and get the default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<ScannerDevice*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self) return FALSE;
    // A C++ exception must not travel through the Windows code that calls this procedure.
    try {
        return self->OnShowImageMessage(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

INT_PTR ScannerDevice::OnShowImageMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ScanTransfer& t = m_transfer;
    // Decides three steps that belong together: starting the panel timer, stopping it, and
    // releasing the sheet when the dialog goes.
    const bool heldSheet = ModelGlobals().ability.ScannerCapability3 & Capability3::HeldMultifeedPreview;
    // Scales the file to the recorded preview size while loading. If loading fails the handle is
    // null and PaintPreview shows plain white.
    const auto loadBitmap = [&](const std::string& path) {
        m_previewBitmap.reset(static_cast<HBITMAP>(LoadImageA(
            nullptr, path.c_str(), IMAGE_BITMAP, t.previewWidth, t.previewLength, LR_LOADFROMFILE)));
    };
    switch (message) {
        case WM_INITDIALOG: {
            m_multifeedDialog = dialog;
            char title[320];
            snprintf(title, sizeof title, "%s %d", KeluiText("PAGENUMBER", "Page Number:").c_str(),
                     static_cast<int>(SheetPageNumber()));
            SetWindowTextA(dialog, title);
            SetDlgItemTextA(dialog, IDC_SHOWIMAGE_MESSAGE,
                            KeluiText("MULTIFEEDDETECTED", "Multifeed detected!").c_str());
            SetDlgItemTextA(dialog, IDC_SHOWIMAGE_CONTINUE,
                            KeluiText("CONTINUESCAN", "Continue Scan").c_str());
            SetDlgItemTextA(dialog, IDC_SHOWIMAGE_DISCARD,
                            KeluiText("CONTINUESCANDISCARD", "Continue Scan (Discard Image)").c_str());
            SetDlgItemTextA(dialog, IDC_SHOWIMAGE_STOP, KeluiText("STOPSCAN", "Stop Scan").c_str());
            const bool pair = NamesPair(t.previewPath);
            ShowWindow(GetDlgItem(dialog, IDC_SHOWIMAGE_SWITCH), pair ? SW_SHOW : SW_HIDE);
            // The recorded path names the back; the dialog opens on the front.
            if (pair) t.previewPath = t.temporaryFolder + MULTIFEED_FRONT_BITMAP;
            loadBitmap(t.previewPath);
            if (heldSheet) SetTimer(dialog, IDT_SHOWIMAGE_PANEL_POLL, PANEL_POLL_MS, nullptr);
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return TRUE;
        }
        case WM_TIMER: {
            // Without this library entry the panel cannot be asked, and the dialog is answered on
            // the screen alone.
            if (wParam != IDT_SHOWIMAGE_PANEL_POLL || !Entries().TMSensorStatus) return FALSE;
            uint32_t query = SensorQuery::MULTIFEED_CHOICE;
            // Starts at 0 so that a call which stores no answer leads to no command.
            uint8_t answer = 0;
            Entries().TMSensorStatus(DEVICE_CALLER_ID, &m_dwHandle, &query, &answer, 0);
            const int command = answer == PanelAnswer::CONTINUE  ? IDC_SHOWIMAGE_CONTINUE
                                : answer == PanelAnswer::DISCARD ? IDC_SHOWIMAGE_DISCARD
                                : answer == PanelAnswer::STOP    ? IDC_SHOWIMAGE_STOP
                                                                 : 0;
            // Sends what a click on the button would send, so panel and screen share the code
            // below: answer 2 becomes the Discard button and sets discardRequested.
            if (command) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // Sets neither flag, which is what tells Continue from the other two answers.
                case IDC_SHOWIMAGE_CONTINUE:
                    EndDialog(dialog, 1);
                    return TRUE;
                case IDC_SHOWIMAGE_STOP:
                    t.stopRequested = true;
                    EndDialog(dialog, 1);
                    return TRUE;
                case IDC_SHOWIMAGE_DISCARD:
                    t.discardRequested = true;
                    EndDialog(dialog, 1);
                    return TRUE;
                case IDC_SHOWIMAGE_SWITCH: {
                    // The path also remembers which side is showing: with Multifeed1.bmp in it the
                    // next picture is Multifeed2.bmp, and the reverse. The dialog stays open.
                    const bool showingFront = t.previewPath.find(PAIR_MARKS[0]) != std::string::npos;
                    t.previewPath =
                        t.temporaryFolder + (showingFront ? MULTIFEED_BACK_BITMAP : MULTIFEED_FRONT_BITMAP);
                    loadBitmap(t.previewPath);
                    // A new bitmap alone repaints nothing; invalidating the owner-drawn control
                    // brings the WM_DRAWITEM that paints it.
                    InvalidateRect(GetDlgItem(dialog, IDC_SHOWIMAGE_PICTURE), nullptr, TRUE);
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        case WM_CLOSE:
            // Closing asks for nothing: the sheet is kept, as with Continue.
            EndDialog(dialog, 1);
            return TRUE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (!item || item->CtlID != IDC_SHOWIMAGE_PICTURE) return FALSE;
            PaintPreview(item->hDC, item->rcItem, m_previewBitmap.get());
            return TRUE;
        }
        // Every answer and WM_CLOSE end here, so the clean-up and the release of the sheet are
        // written once.
        case WM_DESTROY: {
            m_multifeedDialog = nullptr;
            if (heldSheet) KillTimer(dialog, IDT_SHOWIMAGE_PANEL_POLL);
            m_previewBitmap.reset();
            const std::string& folder = t.temporaryFolder;
            // Either side's path carries a pair mark, so both files are deleted whichever one was
            // showing last.
            if (NamesPair(t.previewPath)) {
                DeleteFileA((folder + MULTIFEED_FRONT_BITMAP).c_str());
                DeleteFileA((folder + MULTIFEED_BACK_BITMAP).c_str());
            } else {
                DeleteFileA((folder + MULTIFEED_BITMAP).c_str());
            }
            if (heldSheet && Entries().TMGeneralOperation) {
                // The first byte is 1 and the remaining seven are zero.
                uint8_t release[RELEASE_HELD_SHEET_BYTES] = {1};
                Entries().TMGeneralOperation(DEVICE_CALLER_ID, &m_dwHandle, GeneralOperation::WRITE,
                                             ITEM_RELEASE_HELD_SHEET, GeneralOperation::ELEMENTS_8_BIT,
                                             RELEASE_HELD_SHEET_BYTES, release);
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

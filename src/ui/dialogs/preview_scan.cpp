// The driver's own preview scan, which the preview button starts when the host has no preview
// of its own: every window of the scan settings is scanned through the driver's read loop into
// a page image, and the chosen page is handed to the preview with the driver's paint callback.

#include <windows.h>

#include <memory>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/module_pipe.h"
#include "platform/isis_runtime.h"
#include "ui/controls/custom_control.h"
#include "ui/preview/preview_page_callback.h"

namespace {

constexpr int32_t COMPRESSION_NONE = 1;
// ScanType values that decide which sides a preview shows.
constexpr int32_t SCAN_TYPE_DUPLEX = 4;
constexpr int32_t SCAN_TYPE_BACK_THEN_FRONT = 5;
constexpr int32_t SCAN_TYPE_BACK_ONLY = 6;
// The page the preview shows when the settings name none.
constexpr int32_t FIRST_FRONT_PAGE = 1;
constexpr int32_t FIRST_BACK_PAGE = -1;
// The runtime's module that writes the page it is sent into a page image.
constexpr const char* PAGE_IMAGE_MODULE = "QDPIXMISIS";
constexpr int32_t OPEN_BY_NAME = 0;
constexpr uint32_t READ_BUFFER_SIZE = 8192;

struct GlobalFreer {
    void operator()(void* block) const { GlobalFree(block); }
};
using OwnedGlobal = std::unique_ptr<void, GlobalFreer>;

// The cursor a page's scan shows, and the one before it back afterwards.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

int32_t PageCount(int32_t scanType, int32_t front, int32_t back) {
    switch (scanType) {
        case SCAN_TYPE_DUPLEX:
        case SCAN_TYPE_BACK_THEN_FRONT:
            return front + back;
        case SCAN_TYPE_BACK_ONLY:
            return back;
        default:
            return front;
    }
}

}  // namespace

WindowPixmPage::~WindowPixmPage() { Release(); }

int32_t WindowPixmPage::CreatePage() {
    if (m_page != 0) return 0;
    const int32_t result = QpNewPage(&m_page);
    if (result != 0) m_page = 0;
    return result;
}

void WindowPixmPage::Release() {
    if (m_page != 0) QpFreePage(std::exchange(m_page, 0));
}

void SDKDriverBaseC::PreparePreviewScan() {
    if (!m_pBlock || !m_pBlock->pipe.entry) return;
    const ChainEntry& pipe = m_pBlock->pipe;
    auto send = [&pipe](uint16_t message, uint16_t tag, uint16_t index, int32_t value) {
        return pipe.entry(pipe.handle, message, tag | (static_cast<int32_t>(index) << 16), value);
    };
    struct {
        int32_t num, den;
    } resolution{0, 1};
    int32_t largest = 0;
    send(PIX_TAG_SET_LONG, TagId::ScanAhead, 0, 0);
    send(PIX_TAG_SET_LONG, TagId::Compression, 0, COMPRESSION_NONE);
    send(PIX_CHOICE_GET_RATIONAL, TagId::XResolution, 0xFFFF, ValueOf(&resolution));
    send(PIX_TAG_SET_RATIONAL, TagId::XResolution, 0, ValueOf(&resolution));
    send(PIX_TAG_SET_LONG, TagId::XPosition, 0, 0);
    send(PIX_TAG_SET_LONG, TagId::YPosition, 0, 0);
    send(PIX_CHOICE_GET_LONG, TagId::ImageWidth, 0xFFFE, ValueOf(&largest));
    send(PIX_TAG_SET_LONG, TagId::ImageWidth, 0, largest);
    send(PIX_CHOICE_GET_LONG, TagId::ImageLength, 0xFFFE, ValueOf(&largest));
    send(PIX_TAG_SET_LONG, TagId::ImageLength, 0, largest);
}

uint32_t SDKDriverBaseC::GetWindowPage(int32_t number) const {
    uint32_t page = 0;
    for (const WindowPixmPage& entry : m_previewPages) {
        if (entry.GetPageNumber() == number) page = entry.GetPage();
    }
    return page;
}

int32_t SDKDriverBaseC::PreviewScan() {
    int32_t result = 0;
    {
        // Every value the preview's settings change comes back, however the scan ends.
        TagSaveValue(0);
        ScopeExit restore([this] { CodeOf([this] { TagRestoreValue(0); }); });
        PreparePreviewScan();
        result = ScanPreviewPages(m_previewPages);
    }
    const auto sendPaintCallback = [this](PaintCallback callback, uint32_t page) {
        if (m_pBlock && m_pBlock->pipe.entry) {
            m_pBlock->pipe.entry(m_pBlock->pipe.handle, PIX_DRV_SET_PAINT_CALLBACK,
                                 static_cast<int32_t>(reinterpret_cast<uintptr_t>(callback)),
                                 static_cast<int32_t>(page));
        }
    };
    if (result != 0) {
        m_previewPages.clear();
        sendPaintCallback(nullptr, 0);
        QdNotifyPreviewFailed(GetInstance(), 0, 0);
        sendPaintCallback(nullptr, 0);
        return result;
    }
    if (m_previewPages.empty()) return 0;
    // This model has no tag that names the preview's page, so the first front page is shown.
    sendPaintCallback(PreviewPageCallback, GetWindowPage(FIRST_FRONT_PAGE));
    return 0;
}

int32_t SDKDriverBaseC::ScanPreviewPages(std::vector<WindowPixmPage>& pages) {
    pages.clear();
    if (!m_pBlock || !m_pBlock->pipe.entry) return PIX_ERR_PARAM;
    const ChainEntry& pipe = m_pBlock->pipe;
    const auto readLong = [&pipe](uint16_t tag) {
        int32_t value = 0;
        pipe.entry(pipe.handle, PIX_TAG_GET_LONG, tag, ValueOf(&value));
        return value;
    };
    const int32_t front = readLong(TagId::WindowCountFront);
    const int32_t back = readLong(TagId::WindowCountBack);
    const int32_t scanType = readLong(TagId::ScanType);
    const int32_t count = PageCount(scanType, front, back);
    if (count <= 0) return 0;
    pages.resize(static_cast<size_t>(count));

    int32_t firstError = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        WindowPixmPage& entry = pages[i];
        if (const int32_t result = entry.CreatePage(); result != 0) return result;
        ChainEntry module{};
        ModulePipeGuard closeModule(module);
        if (const int32_t result = QdOpenModule(0, PAGE_IMAGE_MODULE, &module, OPEN_BY_NAME); result != 0) {
            module = ChainEntry{};
            return result;
        }
        if (const int32_t result = QdStartModule(&module, 0, static_cast<int32_t>(entry.GetPage())); result != 0)
            return result;
        // The driver's output goes into the module until the page is in.
        pipe.entry(pipe.handle, PIX_DRV_SETNEXT, ValueOf(&module), 0);
        ScopeExit unlink([this] {
            if (m_pBlock && m_pBlock->pipe.entry) m_pBlock->pipe.entry(m_pBlock->pipe.handle, PIX_DRV_SETNEXT, 0, 0);
        });
        WaitCursor wait;
        if (i == 0) {
            entry.SetPageNumber(scanType == SCAN_TYPE_BACK_ONLY ? FIRST_BACK_PAGE : FIRST_FRONT_PAGE);
        } else if (const int32_t window = readLong(TagId::Window); window != 0) {
            entry.SetPageNumber(window);
        } else {
            const int32_t previous = pages[i - 1].GetPageNumber();
            entry.SetPageNumber(previous > 0 ? previous + 1 : previous - 1);
        }
        // After a failed page the others are still prepared, but not scanned.
        if (firstError != 0) continue;
        OwnedGlobal buffer(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, READ_BUFFER_SIZE));
        if (!buffer) {
            firstError = PIX_ERR_NOMEM;
            continue;
        }
        firstError = QdRunModule(m_pBlock, buffer.get(), static_cast<int32_t>(READ_BUFFER_SIZE));
        if (firstError != 0) SDKPrint("Preview scan of page %d answered %d", entry.GetPageNumber(), firstError);
    }
    return firstError;
}

SDKCustCtrlC* SDKDriverBaseC::GetPreviewControl() {
    for (SDKCustCtrlC* control = FirstControl(); control; control = control->next) {
        if (control->IsPreview()) return control;
    }
    return nullptr;
}

/*
 * Implements small operations of the driver object: thread and dialog tests, tag resets, cached
 * texts and the list of resource modules. Tags are looked up with FindTag or FindTagByName and
 * skipped when absent, so a model without them still works. The scanner id text and the model
 * names are kept for the whole process, so the first driver object to fill them settles them for
 * later ones. The resource module list only borrows its handles: InitResourceModules fills it in
 * order, and FreeResourceModules empties it without unloading anything.
 */
#include "core/isis_tag_ids.h"
#include "core/driver_base.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {


constexpr uint32_t RESOURCE_MODEL_NAMES_FIRST = 150;
constexpr uint32_t RESOURCE_MODEL_NAME_FALLBACK = 131;  // stands in for a missing 150
constexpr int32_t RESOURCE_TEXT_SIZE = 128;
constexpr size_t SCANNER_ID_TEXT_SIZE = 128;

// Process-wide caches, filled on first use from the host's thread.
char g_scannerIdText[SCANNER_ID_TEXT_SIZE];

}  // namespace

SDKDriverBaseC::SDKDriverBaseC() {
    SDKPrint("SDKDriverBaseC init\n");
    SetOwningDriver(this);
    m_moduleBaseNameUpper = AsciiUpperCase(GetDriverBaseName());
    // The image library is searched for resources only; none of its code runs.
    m_imageLibrary.reset(LoadLibraryExA("qdimglib.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

SDKDriverBaseC::~SDKDriverBaseC() { SDKPrint("SDKDriverBaseC destroyed\n"); }

// An id of 0 means that no scan thread is set. The atomic is loaded once, so both tests see the
// same value even if another thread changes it in between.
bool SDKDriverBaseC::IsScanThread() const {
    const DWORD scanThread = m_scan.threadId.load();
    return scanThread != 0 && scanThread == GetCurrentThreadId();
}

// Both conditions count: while a snapshot is active, the host's thread still gets false unless its
// id is the one stored as the scan thread's.
bool SDKDriverBaseC::UsesScanValueSet() const { return m_scan.snapshot.load() && IsScanThread(); }

bool SDKDriverBaseC::TakeDeviceLockRelease() { return std::exchange(m_bReleaseDeviceLock, false); }

int32_t SDKDriverBaseC::GetRelativeOrientation() {
    const int32_t data = TagGetLongNE(TagId::DataOrientation, 0, 1);
    const int32_t scan = TagGetLongNE(TagId::ScanOrientation, 0, 1);
    // The mask wraps the difference into 0 to 3, also when it is negative, and the result runs
    // from 1 to 4. Equal orientations give 1; data 1 with scan 4 gives -3 & 3 = 1, so 2.
    return ((data - scan) & 3) + 1;
}

bool SDKDriverBaseC::IsDialogFlag01() const { return m_dialog.inDialog && (m_dialog.flags & 0x01); }
bool SDKDriverBaseC::IsDialogFlag10() const { return m_dialog.inDialog && (m_dialog.flags & 0x10); }

void SDKDriverBaseC::ResetWindowSelection() {
    // It runs where a batch ends or its error goes to the host: a side selector that a host
    // left without a value must not stand in for that end.
    try {
        // The pointer is null until a start has looked the tag up. If this write raises, the
        // sub-window selector below is not reached.
        if (m_tags.window && m_tags.window->GetID() == TagId::Window) m_tags.window->SetLong(0, WINDOW_BOTH);
        if (SDKTagBaseC* subWindow = FindTag(TagId::SubWindowSelect)) subWindow->SetLong(0, 0);
    } catch (IsisError code) {
        SDKPrintMask(LogMask::ISIS_MSG, "ResetWindowTags could not reset the side selector: %d\n", code);
    }
}

const char* SDKDriverBaseC::GetScannerIdText() {
    // An empty first byte marks the cache as unfilled. With no tag, or an empty text, the caller
    // gets "" and the next call looks again; once filled, later changes of the tag are not seen.
    if (g_scannerIdText[0] == '\0') {
        if (SDKTagBaseC* scannerId = FindTag(TagId::ScannerId)) {
            CopyTextBounded(g_scannerIdText, scannerId->GetAscii().c_str(), SCANNER_ID_TEXT_SIZE - 1);
        }
    }
    return g_scannerIdText;
}

int32_t SDKDriverBaseC::LoadResString(HMODULE module, uint32_t id, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    return LoadStringA(module, id, buffer, size);
}

const std::vector<std::string>& SDKDriverBaseC::GetResourceStringList() {
    // The static is initialised once, using the module of whichever object calls first.
    static const std::vector<std::string> strings = [this] {
        std::vector<std::string> found;
        const HMODULE module = static_cast<HMODULE>(GetModuleInstance());
        for (uint32_t id = RESOURCE_MODEL_NAMES_FIRST;; ++id) {
            char text[RESOURCE_TEXT_SIZE] = "";
            int32_t length = LoadResString(module, id, text, sizeof text);
            // Only the first id has a fallback. If 150 is missing but 131 exists, 131 becomes
            // entry 0 and the search goes on at 151; if both are missing, the list is empty.
            if (length <= 0 && id == RESOURCE_MODEL_NAMES_FIRST) {
                length = LoadResString(module, RESOURCE_MODEL_NAME_FALLBACK, text, sizeof text);
            }
            if (length <= 0) break;
            found.emplace_back(text);
        }
        return found;
    }();
    return strings;
}

bool SDKDriverBaseC::IsSameModelName(const char* name, const char* text) {
    // An empty name matches nothing, not even an empty text. The comparison ignores case.
    return name && text && *name && lstrcmpiA(name, text) == 0;
}

namespace {
constexpr int32_t DIALOG_FLAG_ALL_MODES = 0x40;
constexpr const char* kInchWindowTags[] = {"XPositionInch", "YPositionInch", "ImageWidthInch", "ImageLengthInch"};
}  // namespace

bool SDKDriverBaseC::AllowsAllModes() {
    if (SDKTagBaseC* limit = FindTag(TagId::ModeLimit)) {
        // A set bit in the limit excludes that mode, and bits outside the supported modes have no
        // effect: with supported 0x07, a limit of 0x04 answers false, while 0x08 passes.
        if (static_cast<uint32_t>(limit->GetLong(0)) & m_dwSupportedModes) return false;
    }
    return !(m_dialog.inDialog && !(m_dialog.flags & DIALOG_FLAG_ALL_MODES));
}

void SDKDriverBaseC::ResetInchWindow() {
    for (const char* name : kInchWindowTags) {
        if (SDKTagBaseC* tag = FindTagByName(name); tag && tag->IsInitialized()) tag->SetAllDefaults();
    }
}

void SDKDriverBaseC::StartTagValueCache() {
    for (const SDKTagEntry& row : m_tagTable) row.tag->StartValueCache();
    m_bTagCaching = true;
}

void SDKDriverBaseC::StopTagValueCache() {
    for (const SDKTagEntry& row : m_tagTable) row.tag->StopValueCache();
    m_bTagCaching = false;
}

int32_t SDKDriverBaseC::InitResourceModules(bool freeFirst) {
    // Without freeFirst, the entries are appended to those already in the list.
    if (freeFirst) FreeResourceModules();
    // The library handle is null when loading failed in the constructor; the list then holds just
    // the driver's own module. Otherwise the image library stands ahead of it.
    if (m_imageLibrary) AddResourceModule({m_imageLibrary.get(), "QD_"});
    AddResourceModule({static_cast<HMODULE>(GetModuleInstance()), ""});
    return 0;
}

int32_t SDKDriverBaseC::FreeResourceModules() {
    m_resourceModules.clear();
    return 0;
}

void SDKDriverBaseC::AddResourceModule(ResourceModule module) { m_resourceModules.push_back(std::move(module)); }

HINSTANCE SDKDriverBaseC::GetInstance() const { return static_cast<HINSTANCE>(GetModuleInstance()); }

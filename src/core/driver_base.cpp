#include "core/driver_base.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr int32_t COMPRESSION_NONE = 1;

constexpr uint32_t RESOURCE_MODEL_NAMES_FIRST = 150;
constexpr uint32_t RESOURCE_MODEL_NAME_FALLBACK = 131;  // stands in for a missing 150
constexpr int32_t RESOURCE_TEXT_SIZE = 128;
constexpr size_t SCANNER_ID_TEXT_SIZE = 128;

// A value of the program's own from which both ends of the Citrix channel derive its name; any
// value works while both ends use the same.
constexpr int32_t CITRIX_CHANNEL_NAME_LETTERS = 7;
constexpr uint8_t kCitrixChannelSeed[CITRIX_CHANNEL_NAME_LETTERS] = {0x4B, 0x37, 0x37, 0x32, 0x5A, 0x54, 0x50};
constexpr int32_t CITRIX_NAME_INDEX_BIAS = 6;
constexpr int32_t BYTE_SHIFT = 256;  // a byte's place value, and a signed byte's offset
constexpr int32_t ALPHABET_LETTERS = 26;

// Process-wide caches, filled on first use from the host's thread.
char g_scannerIdText[SCANNER_ID_TEXT_SIZE];
char g_citrixChannelName[SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE];
std::once_flag g_citrixChannelNameOnce;
std::once_flag g_resourceStringsOnce;
std::vector<std::string> g_resourceStrings;

}  // namespace

SDKDriverBaseC::SDKDriverBaseC() {
    SDKPrint("SDKDriverBaseC init\n");
    SetOwningDriver(this);
    m_moduleBaseNameUpper = AsciiUpperCase(GetDriverBaseName());
    // The image library is searched for resources only; none of its code runs.
    m_hImageLibrary = LoadLibraryExA("qdimglib.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

SDKDriverBaseC::~SDKDriverBaseC() {
    if (m_hImageLibrary) FreeLibrary(m_hImageLibrary);
    SDKPrint("SDKDriverBaseC destroyed\n");
}

bool SDKDriverBaseC::IsScanThread() const {
    const DWORD scanThread = m_scan.threadId.load();
    return scanThread != 0 && scanThread == GetCurrentThreadId();
}

bool SDKDriverBaseC::UsesScanValueSet() const { return m_scan.snapshot.load() && IsScanThread(); }

bool SDKDriverBaseC::TakeDeviceLockRelease() { return std::exchange(m_bReleaseDeviceLock, false); }

int32_t SDKDriverBaseC::GetRelativeOrientation() {
    const int32_t data = TagGetLongNE(TagId::DataOrientation, 0, 1);
    const int32_t scan = TagGetLongNE(TagId::ScanOrientation, 0, 1);
    return ((data - scan) & 3) + 1;
}

// Palette images need both the model's capability and the host asking for a palette.
static bool AllowsPalette(SDKDriverBaseC& driver) { return driver.AllowsPaletteImages(); }

int32_t SDKDriverBaseC::GetPixelClass() {
    if (TagGetLongNE(TagId::SamplesPerPixel, 0, 1) == 3) return 2;
    if (TagGetLongNE(TagId::BitsPerSample, 0, 1) <= 1) return 0;
    if (AllowsPalette(*this) && TagGetLongNE(TagId::PhotoMetric, 0, 0) == PHOTOMETRIC_PALETTE) return 2;
    return 1;
}

bool SDKDriverBaseC::IsPixelClass(int32_t pixelClass) {
    const int32_t samples = TagGetLongNE(TagId::SamplesPerPixel, 0, 1);
    const int32_t bits = TagGetLongNE(TagId::BitsPerSample, 0, 1);
    const bool palette =
        AllowsPalette(*this) && TagGetLongNE(TagId::PhotoMetric, 0, 0) == PHOTOMETRIC_PALETTE;
    switch (pixelClass) {
        case 0: return samples == 1 && bits == 1;
        case 1: return samples == 1 && bits >= 1 && !palette;
        case 2: return samples == 3 || (samples == 1 && palette);
        default: return false;
    }
}

bool SDKDriverBaseC::IsDialogFlag01() const { return m_dialog.inDialog && (m_dialog.flags & 0x01); }
bool SDKDriverBaseC::IsDialogFlag10() const { return m_dialog.inDialog && (m_dialog.flags & 0x10); }

void SDKDriverBaseC::ResetWindowSelection() {
    if (m_tags.window && m_tags.window->GetID() == TagId::Window) m_tags.window->SetLong(0, WINDOW_BOTH);
    if (SDKTagBaseC* subWindow = FindTag(TagId::SubWindowSelect)) subWindow->SetLong(0, 0);
}

const char* SDKDriverBaseC::GetScannerIdText() {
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
    std::call_once(g_resourceStringsOnce, [this] {
        const HMODULE module = static_cast<HMODULE>(GetModuleInstance());
        for (uint32_t id = RESOURCE_MODEL_NAMES_FIRST;; ++id) {
            char text[RESOURCE_TEXT_SIZE] = "";
            int32_t length = LoadResString(module, id, text, sizeof text);
            if (length <= 0 && id == RESOURCE_MODEL_NAMES_FIRST) {
                length = LoadResString(module, RESOURCE_MODEL_NAME_FALLBACK, text, sizeof text);
            }
            if (length <= 0) break;
            g_resourceStrings.emplace_back(text);
        }
    });
    return g_resourceStrings;
}

bool SDKDriverBaseC::IsSameModelName(const char* name, const char* text) {
    return name && text && *name && lstrcmpiA(name, text) == 0;
}

namespace {

// The Citrix channel's name: each letter mixes a byte of the seed with every character of the
// upper-cased module base name, so that both ends, loaded from the same module, agree on it.
void BuildCitrixChannelName() {
    std::string name;
    try {
        name = GetDriverBaseName();
    } catch (IsisError) {
        // Without a module file name both ends still agree: the name comes from the seed alone.
    }
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (int32_t position = 0; position < CITRIX_CHANNEL_NAME_LETTERS; ++position) {
        uint8_t value = kCitrixChannelSeed[position];
        for (size_t index = 0; index < name.size(); ++index) {
            const int32_t c = static_cast<int8_t>(name[index]);
            const int32_t product = static_cast<int32_t>(static_cast<uint32_t>((c * BYTE_SHIFT) ^ c) *
                                                         static_cast<uint32_t>(index + CITRIX_NAME_INDEX_BIAS));
            value ^= static_cast<uint8_t>(product >> position);
        }
        g_citrixChannelName[position] =
            static_cast<char>('A' + (static_cast<int8_t>(value) + BYTE_SHIFT) % ALPHABET_LETTERS);
    }
    g_citrixChannelName[CITRIX_CHANNEL_NAME_LETTERS] = '\0';
}

}  // namespace

void SDKDriverBaseC::CitrixChannelName(char* buffer) {
    if (!buffer || buffer[0] != '\0') return;
    std::call_once(g_citrixChannelNameOnce, BuildCitrixChannelName);
    std::memcpy(buffer, g_citrixChannelName, sizeof g_citrixChannelName);
}

void SDKDriverBaseC::SetPreviewPipeTags() {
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

namespace {
constexpr int32_t DIALOG_FLAG_ALL_MODES = 0x40;
constexpr const char* kInchWindowTags[] = {"XPositionInch", "YPositionInch", "ImageWidthInch", "ImageLengthInch"};
}  // namespace

bool SDKDriverBaseC::AllowsAllModes() {
    if (SDKTagBaseC* limit = FindTag(TagId::ModeLimit)) {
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
    if (freeFirst) FreeResourceModules();
    if (m_hImageLibrary) AddResourceModule({m_hImageLibrary, "QD_"});
    AddResourceModule({static_cast<HMODULE>(GetModuleInstance()), ""});
    return 0;
}

int32_t SDKDriverBaseC::FreeResourceModules() {
    m_resourceModules.clear();
    return 0;
}

void SDKDriverBaseC::AddResourceModule(ResourceModule module) { m_resourceModules.push_back(std::move(module)); }

HINSTANCE SDKDriverBaseC::GetInstance() const { return static_cast<HINSTANCE>(GetModuleInstance()); }

SDKCustCtrlC* SDKDriverBaseC::GetPreviewControl() {
    // The custom controls come with the dialog engine; until a dialog makes them, the driver
    // has no live control and so no preview.
    return nullptr;
}

int32_t SDKDriverBaseC::BeginSelectColor() {
    m_dialog.colorPick = true;
    UpdateControls(true);
    return 0;
}

int32_t SDKDriverBaseC::EndSelectColor(int32_t /*argument*/) {
    m_dialog.colorPick = true;
    UpdateControls(true);
    return 0;
}

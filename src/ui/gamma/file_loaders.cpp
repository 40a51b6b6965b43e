// The driver's gamma and dither loaders: a file the user picks, read byte-exact through the ISIS
// runtime (gamma_files.h has the grammar), its sizes checked against the size tags' choices, and
// its values written into the table or pattern tag.

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/isis_runtime.h"
#include "platform/kernel_handles.h"
#include "ui/gamma/gamma_files.h"

namespace {

static_assert(sizeof(OPENFILENAMEA) == 88);

constexpr DWORD OPEN_FLAGS = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// The common dialogs are loaded by name when a file is asked for: a host that never loads a
// file does not load them with the driver.
constexpr const char* COMMON_DIALOGS = "comdlg32.dll";
constexpr const char* OPEN_FILE_FUNCTION = "GetOpenFileNameA";
using GetOpenFileNameProc = BOOL(WINAPI*)(OPENFILENAMEA*);
constexpr const char* ALL_FILES = "All Files (*.*)";
constexpr const char* ALL_FILES_PATTERN = "*.*";
constexpr size_t FILE_NAME_SIZE = 261;
constexpr uint32_t PATTERN_BUFFER_BYTES = DitherFile::MAX_VALUES * sizeof(uint16_t);
constexpr int32_t RUNTIME_MEMORY_FLAGS = 0;
constexpr int32_t ONE_BYTE = 1;
constexpr uint32_t CHOICE_COUNT_MASK = 0xFFFF;

struct FileKind {
    const char* description;
    const char* pattern;
};
constexpr FileKind GAMMA_FILES = {"Gamma Table (*.PXG)", "*.pxg"};
constexpr FileKind DITHER_FILES = {"Dither Pattern (*.PXH)", "*.pxh"};

// The path the user picked, or nothing when the dialog was cancelled.
std::optional<std::string> AskForFile(SDKDriverBaseC& driver, HWND owner, const FileKind& kind) {
    std::string filter;
    for (const char* part : {LocalizeWord(&driver, kind.description), kind.pattern,
                             LocalizeWord(&driver, ALL_FILES), ALL_FILES_PATTERN}) {
        filter += part;
        filter.push_back('\0');
    }
    filter.push_back('\0');
    char file[FILE_NAME_SIZE] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.Flags = OPEN_FLAGS;
    const OwnedLibrary library(LoadLibraryA(COMMON_DIALOGS));
    const auto getOpenFileName = library ? reinterpret_cast<GetOpenFileNameProc>(reinterpret_cast<void*>(
                                               GetProcAddress(library.get(), OPEN_FILE_FUNCTION)))
                                         : nullptr;
    if (!getOpenFileName) Raise(PIX_ERR_NOT_AVAILABLE);
    SDKLocScopeC scope(&driver);
    if (!getOpenFileName(&dialog)) return std::nullopt;
    return std::string(file);
}

// A file of the runtime, open for reading while the object lives.
class RuntimeFile {
public:
    explicit RuntimeFile(const std::string& path) : m_handle(QdOpenFile(path.c_str(), 0, 0, 0, 0)) {
        if (m_handle < 0) Raise(PIX_ERR_FILEOPEN);
    }
    ~RuntimeFile() { QdCloseFile(m_handle); }
    RuntimeFile(const RuntimeFile&) = delete;
    RuntimeFile& operator=(const RuntimeFile&) = delete;

    LoaderLineReader Lines(size_t limit) {
        return LoaderLineReader([this](char& byte) { return QdReadFile(m_handle, &byte, ONE_BYTE); }, limit);
    }

private:
    int32_t m_handle;
};

struct RuntimeMemoryFree {
    void operator()(void* block) const noexcept { QdFreeMemory(block); }
};

// A size must be one of the tag's choice values; without a tag any size is taken.
void CheckSize(SDKTagBaseC* tag, uint32_t size) {
    if (!tag) return;
    const std::unique_ptr<SDKChoiceBaseC> choice = tag->GetChoice();
    if (!choice) Raise(PIX_ERR_PARAM);
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(choice->GetCount()) & CHOICE_COUNT_MASK);
    for (int32_t i = 0; i < count; ++i) {
        if (choice->GetLong(i) == static_cast<int32_t>(size)) return;
    }
    Raise(PIX_ERR_PARAM);
}

void SetSize(SDKTagBaseC* tag, uint32_t size) {
    if (tag) tag->SetLong(0, static_cast<int32_t>(size));
}

// Both size tags: the width first, or, when the width's choices depend on the height, the
// height first.
void CheckDitherSizes(SDKTagBaseC* height, SDKTagBaseC* width, DitherSize size) {
    if (height && width) {
        try {
            CheckSize(width, size.width);
            SetSize(width, size.width);
            CheckSize(height, size.height);
        } catch (IsisError) {
            CheckSize(height, size.height);
            SetSize(height, size.height);
            CheckSize(width, size.width);
        }
        return;
    }
    if (size.width != size.height) Raise(PIX_ERR_PARAM);
    CheckSize(width, size.width);
    CheckSize(height, size.height);
}

}  // namespace

int32_t SDKDriverBaseC::LoadGammaTable(SDKTagBaseC* table, SDKTagBaseC* count, HWND owner) {
    if (!table) Raise(PIX_ERR_NOTAG);
    const std::optional<std::string> path = AskForFile(*this, owner, GAMMA_FILES);
    if (!path) return PIX_ERR_CANCEL;
    RuntimeFile file(*path);
    LoaderLineReader lines = file.Lines(GammaFile::LOADER_LINE_LIMIT);
    const uint32_t entries = ReadGammaCount(lines);
    if (count) {
        CheckSize(count, entries);
        SetSize(count, entries);
    } else if (entries < 1 || entries > GammaFile::MAX_LOADED_COUNT) {
        // Nothing else bounds the count: it would size the table.
        Raise(PIX_ERR_PARAM);
    }
    table->SetLong(0, 0);
    table->SetLength(static_cast<int32_t>(entries));
    for (uint32_t i = 0; i < entries; ++i) table->SetLong(static_cast<int32_t>(i), ReadGammaEntry(lines));
    return 0;
}

int32_t SDKDriverBaseC::LoadDitherPattern(SDKTagBaseC* pattern, SDKTagBaseC* height, SDKTagBaseC* width,
                                          HWND owner) {
    if (!pattern) Raise(PIX_ERR_NOTAG);
    const std::optional<std::string> path = AskForFile(*this, owner, DITHER_FILES);
    if (!path) Raise(PIX_ERR_CANCEL);
    RuntimeFile file(*path);
    LoaderLineReader lines = file.Lines(DitherFile::LOADER_LINE_LIMIT);
    const DitherSize size = ReadDitherSize(lines);
    CheckDitherSizes(height, width, size);
    // The sizes index the pattern's buffer.
    if (!IsDitherSizeAllowed(size)) Raise(PIX_ERR_PARAM);

    const std::unique_ptr<void, RuntimeMemoryFree> buffer(
        QdAllocMemory(PATTERN_BUFFER_BYTES, RUNTIME_MEMORY_FLAGS));
    if (!buffer) Raise(PIX_ERR_NOMEM);
    auto* values = static_cast<uint16_t*>(buffer.get());
    const std::vector<uint16_t> rows = ReadDitherRows(lines, size);
    std::memcpy(values, rows.data(), rows.size() * sizeof(uint16_t));

    SetSize(width, size.width);
    SetSize(height, size.height);
    const auto total = static_cast<int32_t>(rows.size());
    pattern->SetLong(0, 0);
    pattern->SetLength(total);
    for (int32_t i = 0; i < total; ++i) pattern->SetLong(i, values[i]);
    return 0;
}

// The ISIS runtime's module library, as far as the driver uses it: a default message handler
// that answers every message with success, the texts of ISIS error codes, and the modules of a
// chain opened by name.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/call_recorder.h"
#include "core/isis.h"
#include "platform/isis_runtime.h"
#include "qddflt/qddflt_standin.h"

namespace {

CallRecorder<QddfltCall> g_calls;
// Blocks handed out by QdAllocBlock and not yet freed.
std::atomic<int32_t> g_outstandingBlocks{0};

struct ErrorText {
    IsisError code;
    const char* text;
};

constexpr ErrorText ERROR_TEXTS[] = {
    {PIX_ERR_NOPAGE, "No page"},
    {PIX_ERR_EXTENDED_NONE, "No extended error information"},
    {PIX_ERR_NODEV, "Scanner not found"},
    {PIX_ERR_TIMEOUT, "Time-out"},
    {PIX_ERR_SOFTWARE, "Software error"},
    {PIX_ERR_BUSY, "Scanner busy"},
    {PIX_ERR_BATCHSEP, "Batch separator"},
    {PIX_ERR_NOMEM, "Out of memory"},
    {PIX_ERR_PARAM, "Invalid parameter"},
    {PIX_ERR_NOTAG, "Tag not found"},
    {PIX_ERR_FILECREATE, "Cannot create file"},
    {PIX_ERR_FILEOPEN, "Cannot open file"},
    {PIX_ERR_ENDZONE, "End of zone"},
    {PIX_ERR_UNKNOWN, "Unknown error"},
    {PIX_ERR_CANCEL, "Cancelled"},
    {PIX_ERR_NOTCONFIGURED, "Scanner not configured"},
    {PIX_ERR_ASPI_NOTFOUND, "ASPI not found"},
    {PIX_ERR_EXTRADRIVER, "Extra driver"},
    {PIX_ERR_NOT_AVAILABLE, "Not available"},
    {PIX_ERR_UNLOCK, "Unlock failed"},
    {PIX_ERR_HANDSHAKE, "Network handshake failed"},
    {PIX_ERR_BADNETSETUP, "Bad network setup"},
};

// Codes whose upper half is this carry a module word in their lower half: the detail of a
// module's combined code.
constexpr uint32_t MODULE_DETAIL_MARK = 0xFF80;
constexpr int32_t NO_TEXT = -1;

constexpr int32_t OPEN_BY_NAME = 0;  // a callback sink (flag 1) is not needed yet
constexpr const char* MODULE_EXTENSION = ".pxn";

// The text of a code; empty when it has none.
std::string TextOf(int32_t code) {
    const uint32_t bits = static_cast<uint32_t>(code);
    const uint32_t upper = bits >> 16;
    char text[64];
    if (upper == MODULE_DETAIL_MARK) {
        snprintf(text, sizeof text, "Module word %u", static_cast<unsigned>(bits & 0xFFFF));
        return text;
    }
    const int32_t number = ResultErrorNumber(code);
    if (number >= 0) return {};
    for (const ErrorText& entry : ERROR_TEXTS) {
        if (entry.code == number) return entry.text;
    }
    snprintf(text, sizeof text, "ISIS error %d", static_cast<int>(number));
    return text;
}

int32_t FillErrorText(int32_t code, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return NO_TEXT;
    const std::string text = TextOf(code);
    if (text.empty()) return NO_TEXT;
    snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
    return 0;
}

// A module opened by name keeps its library in the record's second word, which belongs to
// the runtime.
HMODULE ModuleOfRecord(const ChainEntry& record) {
    return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(record.hostWord1));
}

// The folder of this library: modules opened by name are installed beside the runtime.
std::string RuntimeFolder() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RuntimeFolder), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

// Loads "<name>.pxn" from the runtime's folder and sends it the load message, as a host does.
int32_t OpenNamedModule(const char* name, ChainEntry* record, int32_t flags) {
    if (!name || !*name || !record || flags != OPEN_BY_NAME) return PIX_ERR_PARAM;
    std::string file = RuntimeFolder() + "\\" + name;
    if (!std::strchr(name, '.')) file += MODULE_EXTENSION;
    const HMODULE library = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) return PIX_ERR_FILEOPEN;
    const auto entry = reinterpret_cast<PixEntryProc>(reinterpret_cast<void*>(GetProcAddress(library, "PixMain")));
    if (!entry) {
        FreeLibrary(library);
        return PIX_ERR_FILEOPEN;
    }
    // Whatever the module passes down its chain reaches the runtime's default handler.
    ChainEntry load{&QdPassMessage, 0, nullptr, 0};
    const int32_t result = entry(nullptr, PIX_DRV_NDRIVER, 0, ValueOf(&load));
    if (result < 0 || !load.handle) {
        FreeLibrary(library);
        return result < 0 ? result : PIX_ERR_NOMEM;
    }
    *record = ChainEntry{entry, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(library)), load.handle, 0};
    return 0;
}

}  // namespace

extern "C" {

int32_t ISISAPI QdPassMessage(void* module, uint32_t message, int32_t lParam1, int32_t lParam2) {
    const int32_t result = g_calls.TakeFailure(QddfltOrdinal::PASS_MESSAGE).value_or(0);
    g_calls.Record({QddfltOrdinal::PASS_MESSAGE, static_cast<uint32_t>(ValueOf(module)), message, lParam1,
                    lParam2, result, {}});
    return result;
}

int32_t ISISAPI QdErrorText(int32_t /*reserved*/, void* module, int32_t code, char* buffer, int32_t size) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QddfltOrdinal::ERROR_TEXT);
    const int32_t result = failure ? *failure : FillErrorText(code, buffer, size);
    g_calls.Record({QddfltOrdinal::ERROR_TEXT, static_cast<uint32_t>(ValueOf(module)),
                    static_cast<uint32_t>(code), size, 0, result, {}});
    return result;
}

int32_t ISISAPI QdOpenModule(int32_t /*reserved*/, const char* module, void* record, int32_t flags) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QddfltOrdinal::OPEN_MODULE);
    const int32_t result = failure ? *failure : OpenNamedModule(module, static_cast<ChainEntry*>(record), flags);
    QddfltCall call{QddfltOrdinal::OPEN_MODULE, static_cast<uint32_t>(ValueOf(record)),
                    static_cast<uint32_t>(flags), 0, 0, result, {}};
    if (module) snprintf(call.name, sizeof call.name, "%s", module);
    g_calls.Record(call);
    return result;
}

int32_t ISISAPI QdStartModule(void* record, int32_t /*reserved*/, int32_t parameter) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QddfltOrdinal::START_MODULE);
    int32_t result = PIX_ERR_PARAM;
    if (failure) {
        result = *failure;
    } else if (const auto* module = static_cast<ChainEntry*>(record); module && module->entry) {
        result = module->entry(module->handle, PIX_DRV_SDRIVER, 0, parameter);
    }
    g_calls.Record({QddfltOrdinal::START_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, 0, parameter, result, {}});
    return result;
}

void ISISAPI QdCloseModule(void* record) {
    g_calls.Record({QddfltOrdinal::CLOSE_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, 0, 0, 0, {}});
    auto* module = static_cast<ChainEntry*>(record);
    if (!module || !module->entry) return;
    module->entry(module->handle, PIX_DRV_EDRIVER, 0, 0);
    FreeLibrary(ModuleOfRecord(*module));
    *module = ChainEntry{};
}

void* ISISAPI QdAllocBlock(uint32_t bytes, int32_t flags) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QddfltOrdinal::ALLOC_BLOCK);
    void* block = failure ? nullptr : HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
    if (block) ++g_outstandingBlocks;
    g_calls.Record({QddfltOrdinal::ALLOC_BLOCK, static_cast<uint32_t>(ValueOf(block)), bytes, flags, 0,
                    block ? 0 : PIX_ERR_NOMEM, {}});
    return block;
}

void ISISAPI QdFreeBlock(void* block) {
    g_calls.Record({QddfltOrdinal::FREE_BLOCK, static_cast<uint32_t>(ValueOf(block)), 0, 0, 0, 0, {}});
    if (block && HeapFree(GetProcessHeap(), 0, block)) --g_outstandingBlocks;
}

void ISISAPI QdInvertBytes(const void* source, void* destination, uint16_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(~in[i]);
}

}  // extern "C"

// Blocks of QdAllocBlock that were never freed.
STANDIN_TEST_EXPORT int32_t ISISAPI StandinOutstandingBlocks() { return g_outstandingBlocks.load(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, QddfltCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t ordinal, int32_t result) {
    g_calls.FailNext(ordinal, result);
}

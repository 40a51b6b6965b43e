// The ISIS runtime's module library, as far as the driver uses it: a default message handler
// that answers every message with success, the texts of ISIS error codes, the modules of a chain
// (opened by name, the runtime's own among them, or as a callback), their read loops and data
// streams, and memory blocks.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/call_recorder.h"
#include "common/handle_table.h"
#include "core/isis.h"
#include "platform/isis_runtime.h"
#include "qddflt/builtin_modules.h"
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

constexpr int32_t OPEN_BY_NAME = 0;
constexpr int32_t OPEN_CALLBACK = 1;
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

// An opened module, known by the id that its record's last word holds: the record is the
// caller's, so the runtime checks it against this table before it uses it.
struct OpenedModule {
    enum class Kind { Library, Callback, Builtin } kind;
    HMODULE library = nullptr;               // Library: freed at the close
    std::shared_ptr<BuiltinModule> builtin;  // Builtin
};

constexpr uint32_t FIRST_MODULE_ID = 0x4D000001;
HandleTable<OpenedModule> g_modules{FIRST_MODULE_ID};

// The bytes of an open data stream and how far they were read.
struct DataStream {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

constexpr uint32_t FIRST_STREAM_HANDLE = 0x53000001;
HandleTable<DataStream> g_streams{FIRST_STREAM_HANDLE};

// Files opened for reading; their handles stay positive as signed 32-bit values.
constexpr uint32_t FIRST_FILE_HANDLE = 0x46000001;
HandleTable<HANDLE> g_files{FIRST_FILE_HANDLE};

void* HandleOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
uint32_t IdOf(void* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

std::optional<OpenedModule> ModuleOf(const ChainEntry* record) {
    if (!record || !record->entry) return std::nullopt;
    return g_modules.Find(record->hostWord2);
}

void RecordName(QddfltCall& call, const char* name) {
    if (name) snprintf(call.name, sizeof call.name, "%s", name);
}

// The answer a test asked for instead of the call's work, if any; else what `work` answers. An
// allocation failure is answered as such: nothing is thrown out of the runtime.
template <class Work>
int32_t Answer(int32_t ordinal, Work&& work) {
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(ordinal)) return *failure;
    try {
        return work();
    } catch (...) {
        return PIX_ERR_NOMEM;
    }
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

int32_t ISISAPI BuiltinModuleEntry(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2);

int32_t OpenBuiltinModule(std::shared_ptr<BuiltinModule> module, ChainEntry* record) {
    const uint32_t id = g_modules.Add({OpenedModule::Kind::Builtin, nullptr, std::move(module)});
    *record = ChainEntry{&BuiltinModuleEntry, 0, HandleOf(id), id};
    return 0;
}

// The runtime delivers the messages to a callback as to a module with a handle of the runtime's.
int32_t OpenCallback(PixEntryProc callback, ChainEntry* record) {
    if (!callback) return PIX_ERR_PARAM;
    const uint32_t id = g_modules.Add({OpenedModule::Kind::Callback, nullptr, nullptr});
    *record = ChainEntry{callback, 0, HandleOf(id), id};
    return 0;
}

// Loads "<name>.pxn" from the runtime's folder and sends it the load message, as a host does.
int32_t OpenLibraryModule(const char* name, ChainEntry* record) {
    std::string file = RuntimeFolder() + "\\" + name;
    if (!std::strchr(name, '.')) file += MODULE_EXTENSION;
    const HMODULE library = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) return PIX_ERR_FILEOPEN;
    const auto entry =
        reinterpret_cast<PixEntryProc>(reinterpret_cast<void*>(GetProcAddress(library, "PixMain")));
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
    const uint32_t id = g_modules.Add({OpenedModule::Kind::Library, library, nullptr});
    *record = ChainEntry{entry, 0, load.handle, id};
    return 0;
}

int32_t OpenModule(const char* module, ChainEntry* record, int32_t flags) {
    if (!record) return PIX_ERR_PARAM;
    if (flags == OPEN_CALLBACK) return OpenCallback(reinterpret_cast<PixEntryProc>(module), record);
    if (flags != OPEN_BY_NAME || !module || !*module) return PIX_ERR_PARAM;
    if (std::shared_ptr<BuiltinModule> builtin = MakeBuiltinModule(module)) {
        return OpenBuiltinModule(std::move(builtin), record);
    }
    return OpenLibraryModule(module, record);
}

// Every kind of module learns of its close as a driver does, then its record is emptied.
int32_t CloseModule(ChainEntry* record) {
    const std::optional<OpenedModule> module = ModuleOf(record);
    if (!module) return PIX_ERR_PARAM;
    record->entry(record->handle, PIX_DRV_EDRIVER, 0, 0);
    g_modules.Take(record->hostWord2);
    if (module->kind == OpenedModule::Kind::Library) FreeLibrary(module->library);
    *record = ChainEntry{};
    return 0;
}

int32_t SendTo(const ChainEntry& module, uint32_t message, int32_t lParam1, int32_t lParam2) {
    return module.entry(module.handle, message, lParam1, lParam2);
}

// A driver's answer as a plain ISIS code: its failures carry the code in their high half.
int32_t PlainCode(int32_t answer) { return answer < 0 ? ResultErrorNumber(answer) : answer; }

// One page of a driver, read as a host reads it, into the module its chain names next.
int32_t RunDriverReadLoop(const ChainEntry& driver, void* buffer, int32_t size) {
    if (!buffer || size <= 0) return PIX_ERR_PARAM;
    ChainEntry next{};
    if (const int32_t result = SendTo(driver, PIX_DRV_GETNEXT, 0, ValueOf(&next)); result < 0)
        return PlainCode(result);
    if (!next.entry) return PIX_ERR_PARAM;
    for (uint32_t message : {PIX_DRV_SPAGE, PIX_DRV_FORWARD}) {
        if (const int32_t result = SendTo(driver, message, 0, 0); result < 0) return PlainCode(result);
    }
    for (;;) {
        const int32_t read = PlainCode(SendTo(driver, PIX_DRV_DATA, size, ValueOf(buffer)));
        if (read == PIX_ERR_ENDZONE) break;
        if (read < 0) return read;
        const int32_t count = std::min(read, size);
        if (const int32_t result = SendTo(next, PIX_DRV_DATA, count, ValueOf(buffer)); result < 0) return result;
    }
    for (uint32_t message : {PIX_DRV_EZONE, PIX_DRV_EPAGE}) {
        if (const int32_t result = SendTo(driver, message, 0, 0); result < 0) return PlainCode(result);
    }
    return std::min(SendTo(next, PIX_DRV_EPAGE, 0, 0), 0);
}

// A handle block holds the driver's own record first, whose handle is the block itself.
bool IsHandleBlock(const ChainEntry* record) { return record && record->entry && record->handle == record; }

int32_t RunModule(ChainEntry* record, void* buffer, int32_t size) {
    const std::optional<OpenedModule> module = ModuleOf(record);
    if (!module && IsHandleBlock(record)) return RunDriverReadLoop(*record, buffer, size);
    if (!module || !module->builtin) return PIX_ERR_PARAM;
    return module->builtin->Play(static_cast<uint8_t*>(buffer), size);
}

int32_t OpenDataStream(ChainEntry* record, uint32_t* stream) {
    const std::optional<OpenedModule> module = ModuleOf(record);
    if (!module || !module->builtin || !stream) return PIX_ERR_PARAM;
    std::optional<std::vector<uint8_t>> bytes = module->builtin->StreamBytes();
    if (!bytes) return PIX_ERR_PARAM;
    *stream = g_streams.Add({std::move(*bytes), 0});
    return 0;
}

int32_t ReadDataStream(uint32_t stream, void* buffer, int32_t size) {
    if (!buffer || size < 0) return PIX_ERR_PARAM;
    return g_streams.With(stream, PIX_ERR_PARAM, [&](DataStream& data) {
        if (data.position == data.bytes.size()) return PIX_ERR_ENDZONE;
        const size_t count = std::min(static_cast<size_t>(size), data.bytes.size() - data.position);
        std::memcpy(buffer, data.bytes.data() + data.position, count);
        data.position += count;
        return static_cast<int32_t>(count);
    });
}

// The entry of the runtime's own modules: the handle names the module.
int32_t ISISAPI BuiltinModuleEntry(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    QddfltCall call{QddfltOrdinal::MODULE_MESSAGE, IdOf(handle), message, lParam1, lParam2, 0, {}};
    const std::optional<OpenedModule> module = g_modules.Find(IdOf(handle));
    if (module && module->builtin) RecordName(call, module->builtin->Name().c_str());
    call.result = Answer(QddfltOrdinal::MODULE_MESSAGE, [&] {
        if (!module || !module->builtin) return PIX_ERR_PARAM;
        const std::optional<int32_t> answer =
            module->builtin->Receive(static_cast<uint16_t>(message), lParam1, lParam2);
        return answer ? *answer : QdPassMessage(handle, message, lParam1, lParam2);
    });
    g_calls.Record(call);
    return call.result;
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
    auto* entry = static_cast<ChainEntry*>(record);
    QddfltCall call{QddfltOrdinal::OPEN_MODULE, static_cast<uint32_t>(ValueOf(record)),
                    static_cast<uint32_t>(flags), 0, 0, 0, {}};
    if (flags == OPEN_CALLBACK) {
        call.lParam1 = ValueOf(reinterpret_cast<const void*>(module));
    } else {
        RecordName(call, module);
    }
    call.result = Answer(QddfltOrdinal::OPEN_MODULE, [&] { return OpenModule(module, entry, flags); });
    g_calls.Record(call);
    return call.result;
}

int32_t ISISAPI QdOpenPackModule(int32_t /*reserved*/, const char* module, void* record, int32_t /*flags*/) {
    auto* entry = static_cast<ChainEntry*>(record);
    QddfltCall call{QddfltOrdinal::OPEN_PACK_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, 0, 0, 0, {}};
    RecordName(call, module);
    call.result = Answer(QddfltOrdinal::OPEN_PACK_MODULE, [&] {
        if (!entry || !IsPackModuleName(module)) return PIX_ERR_PARAM;
        return OpenBuiltinModule(MakeBuiltinModule(module), entry);
    });
    g_calls.Record(call);
    return call.result;
}

int32_t ISISAPI QdStartModule(void* record, int32_t /*reserved*/, int32_t parameter) {
    auto* entry = static_cast<ChainEntry*>(record);
    const int32_t result = Answer(QddfltOrdinal::START_MODULE, [&] {
        if (!ModuleOf(entry)) return PIX_ERR_PARAM;
        return entry->entry(entry->handle, PIX_DRV_SDRIVER, 0, parameter);
    });
    g_calls.Record(
        {QddfltOrdinal::START_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, 0, parameter, result, {}});
    return result;
}

void ISISAPI QdCloseModule(void* record) {
    const int32_t result =
        Answer(QddfltOrdinal::CLOSE_MODULE, [&] { return CloseModule(static_cast<ChainEntry*>(record)); });
    g_calls.Record(
        {QddfltOrdinal::CLOSE_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, 0, 0, result, {}});
}

void ISISAPI QdCloseSink(void* record) {
    const int32_t result =
        Answer(QddfltOrdinal::CLOSE_SINK, [&] { return CloseModule(static_cast<ChainEntry*>(record)); });
    g_calls.Record({QddfltOrdinal::CLOSE_SINK, static_cast<uint32_t>(ValueOf(record)), 0, 0, 0, result, {}});
}

int32_t ISISAPI QdRunModule(void* record, void* buffer, int32_t size) {
    const int32_t result = Answer(QddfltOrdinal::RUN_MODULE,
                                  [&] { return RunModule(static_cast<ChainEntry*>(record), buffer, size); });
    g_calls.Record(
        {QddfltOrdinal::RUN_MODULE, static_cast<uint32_t>(ValueOf(record)), 0, size, 0, result, {}});
    return result;
}

int32_t ISISAPI QdOpenDataStream(void* record, uint32_t* stream) {
    const int32_t result = Answer(QddfltOrdinal::OPEN_DATA_STREAM,
                                  [&] { return OpenDataStream(static_cast<ChainEntry*>(record), stream); });
    g_calls.Record({QddfltOrdinal::OPEN_DATA_STREAM, static_cast<uint32_t>(ValueOf(record)), 0, 0,
                    result == 0 && stream ? static_cast<int32_t>(*stream) : 0, result, {}});
    return result;
}

int32_t ISISAPI QdReadDataStream(uint32_t stream, void* buffer, int32_t size, int32_t mode) {
    const int32_t result =
        Answer(QddfltOrdinal::READ_DATA_STREAM, [&] { return ReadDataStream(stream, buffer, size); });
    g_calls.Record({QddfltOrdinal::READ_DATA_STREAM, stream, 0, size, mode, result, {}});
    return result;
}

void ISISAPI QdCloseDataStream(uint32_t stream) {
    const int32_t result =
        Answer(QddfltOrdinal::CLOSE_DATA_STREAM, [&] { return g_streams.Take(stream) ? 0 : PIX_ERR_PARAM; });
    g_calls.Record({QddfltOrdinal::CLOSE_DATA_STREAM, stream, 0, 0, 0, result, {}});
}

int32_t ISISAPI QdNotifyPreviewFailed(HINSTANCE module, int32_t reserved1, int32_t reserved2) {
    const int32_t result = g_calls.TakeFailure(QddfltOrdinal::NOTIFY_PREVIEW_FAILED).value_or(0);
    g_calls.Record({QddfltOrdinal::NOTIFY_PREVIEW_FAILED, static_cast<uint32_t>(ValueOf(module)), 0, reserved1,
                    reserved2, result, {}});
    return result;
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

// Memory for a loader's values comes from the same heap as the blocks and is counted with them.
void* ISISAPI QdAllocMemory(uint32_t bytes, int32_t flags) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(QddfltOrdinal::ALLOC_MEMORY);
    void* block = failure ? nullptr : HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
    if (block) ++g_outstandingBlocks;
    g_calls.Record({QddfltOrdinal::ALLOC_MEMORY, static_cast<uint32_t>(ValueOf(block)), bytes, flags, 0,
                    block ? 0 : PIX_ERR_NOMEM, {}});
    return block;
}

void ISISAPI QdFreeMemory(void* block) {
    g_calls.Record({QddfltOrdinal::FREE_MEMORY, static_cast<uint32_t>(ValueOf(block)), 0, 0, 0, 0, {}});
    if (block && HeapFree(GetProcessHeap(), 0, block)) --g_outstandingBlocks;
}

int32_t ISISAPI QdOpenFile(const char* path, int32_t, int32_t, int32_t, int32_t) {
    QddfltCall call{QddfltOrdinal::OPEN_FILE, 0, 0, 0, 0, 0, {}};
    if (path) {
        // The end of the path names the file; its folder is the test's.
        const size_t length = std::strlen(path);
        const size_t kept = sizeof call.name - 1;
        RecordName(call, length > kept ? path + (length - kept) : path);
    }
    call.result = Answer(QddfltOrdinal::OPEN_FILE, [&] {
        if (!path) return PIX_ERR_FILEOPEN;
        const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return PIX_ERR_FILEOPEN;
        return static_cast<int32_t>(g_files.Add(file));
    });
    call.module = call.result > 0 ? static_cast<uint32_t>(call.result) : 0;
    g_calls.Record(call);
    return call.result;
}

int32_t ISISAPI QdReadFile(int32_t file, void* buffer, int32_t size) {
    const int32_t result = Answer(QddfltOrdinal::READ_FILE, [&] {
        if (!buffer || size < 0) return PIX_ERR_PARAM;
        return g_files.With(static_cast<uint32_t>(file), PIX_ERR_PARAM, [&](HANDLE& handle) {
            DWORD read = 0;
            if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &read, nullptr)) return PIX_ERR_FILEOPEN;
            return static_cast<int32_t>(read);
        });
    });
    g_calls.Record({QddfltOrdinal::READ_FILE, static_cast<uint32_t>(file), 0, size, 0, result, {}});
    return result;
}

void ISISAPI QdCloseFile(int32_t file) {
    const std::optional<HANDLE> handle = g_files.Take(static_cast<uint32_t>(file));
    if (handle) CloseHandle(*handle);
    g_calls.Record({QddfltOrdinal::CLOSE_FILE, static_cast<uint32_t>(file), 0, 0, 0, handle ? 0 : PIX_ERR_PARAM, {}});
}

void ISISAPI QdInvertBytes(const void* source, void* destination, uint16_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(~in[i]);
}

}  // extern "C"

// Blocks of QdAllocBlock that were never freed.
STANDIN_TEST_EXPORT int32_t ISISAPI StandinOutstandingBlocks() { return g_outstandingBlocks.load(); }

// Files of QdOpenFile that were never closed.
STANDIN_TEST_EXPORT int32_t ISISAPI StandinOpenFiles() { return g_files.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, QddfltCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t ordinal, int32_t result) {
    g_calls.FailNext(ordinal, result);
}

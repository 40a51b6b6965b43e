// The client end of the Citrix channel: a virtual driver of the ICA client engine on the user's
// own computer. It loads this driver module a second time through the ISIS runtime and serves
// the local scanner to the driver in the session through the network device's serve loop.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/module_pipe.h"
#include "core/text.h"
#include "platform/critical_section.h"
#include "transport/network/citrix_channel.h"
#include "transport/network/citrix_socket.h"
#include "transport/network/packets.h"

namespace {

constexpr const char* CITRIX_CONNECTION = "Citrix";
// Told to the peer when the driver cannot be loaded a second time.
constexpr IsisError CITRIX_DRIVER_NOT_LOADED = -4538;
constexpr uint32_t CHANNEL_MASK_BITS = 32;

// The engine's library tables that a virtual driver looks up when it opens.
constexpr const char* LIBRARY_TABLE_NAMES[] = {
    "CTXMEM", "CTXMODULE", "CTXCLIB",       "CTXMOUSE", "CTXTMR",  "CTXLOG",   "CTXMEMINI", "CTXKBD", "CTXOS",
    "CTXWND", "CTXENG",    "VP.LIB.SUBLST", "CTXFILE",  "CTXPATH", "CTXGRAPH", "CTXSCA",    "CTXMMA",
};
constexpr size_t LIBRARY_TABLE_COUNT = std::size(LIBRARY_TABLE_NAMES);
static_assert(LIBRARY_TABLE_COUNT == 17);

// Process-wide: one client end per process, its record and what the engine gave at load.
CriticalSection g_clientLock;
std::unique_ptr<CCitrixClient> g_clientOwner;  // guarded by g_clientLock
std::atomic<CCitrixClient*> g_client{nullptr};  // the same object, read without the lock
VdModuleRecord g_moduleRecord{};
VdLibraryLookup g_lookup = nullptr;
void* g_libraryTables[LIBRARY_TABLE_COUNT] = {};

// `line` shows the process's client object (or 0).
void LogProcedure(const char* line) {
    SDKPrintMask(LogMask::NETWORK, line, static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_client.load())));
}

// The client object, made when there is none.
CCitrixClient& Client() {
    std::lock_guard guard(g_clientLock);
    if (!g_clientOwner) {
        g_clientOwner = std::make_unique<CCitrixClient>();
        g_client = g_clientOwner.get();
    }
    return *g_clientOwner;
}

// A driver answer that is not an ISIS code: a combined code's error half, else its low half.
IsisError IsisCodeOf(int32_t answer) {
    const uint32_t bits = static_cast<uint32_t>(answer);
    constexpr uint32_t LOW_HALF = 0xFFFF;
    constexpr uint32_t ALL_ONES_HIGH = 0xFFFF0000;
    constexpr int32_t HALF_RANGE = 0x10000;
    const uint32_t half = bits > LOW_HALF && bits < ALL_ONES_HIGH ? bits >> 16 : bits & LOW_HALF;
    return static_cast<int32_t>(half) - HALF_RANGE;
}

// The procedures ------------------------------------------------------------------------------

int32_t ISISAPI ProcLoad(void* link, void*, uint16_t*) {
    auto* load = static_cast<VdLoadRecord*>(link);
    if (!load) return VD_MISSING_ARGUMENT;
    load->procedureCount = VD_PROCEDURE_COUNT;
    load->procedures = &CitrixClientProcedures();
    load->moduleRecord = &g_moduleRecord;
    g_lookup = load->lookup;
    return VD_OK;
}

int32_t ISISAPI ProcUnload(void* link, void*, uint16_t*) {
    if (auto* load = static_cast<VdLoadRecord*>(link)) {
        load->procedureCount = 0;
        load->procedures = nullptr;
        load->moduleRecord = nullptr;
    }
    return VD_OK;
}

int32_t ISISAPI ProcOpen(void*, void* record, uint16_t* size) {
    try {
        LogProcedure("WinStation Driver, DriverOpen, pCitrixClient=%X");
        auto* open = static_cast<VdOpenRecord*>(record);
        if (!open) return VD_MISSING_ARGUMENT;
        CCitrixClient& client = Client();
        for (size_t k = 0; k < LIBRARY_TABLE_COUNT; ++k) {
            g_libraryTables[k] = nullptr;
            if (g_lookup) g_lookup(LIBRARY_TABLE_NAMES[k], &g_libraryTables[k]);
        }
        client.SetEngineLink(open->engineLink);
        const int32_t result = client.DriverOpen(open, size);
        g_moduleRecord.channelMask = open->channelMask;
        return result;
    } catch (...) {
        return VD_MISSING_ARGUMENT;
    }
}

int32_t ISISAPI ProcClose(void*, void*, uint16_t*) {
    try {
        LogProcedure("WinStation Driver, DriverClose, pCitrixClient=%X");
        std::lock_guard guard(g_clientLock);
        if (g_clientOwner) {
            g_clientOwner->DriverClose();
            // The client thread still reaches the object through g_client until it has ended.
            g_clientOwner.reset();
            g_client = nullptr;
        }
        return VD_OK;
    } catch (...) {
        return VD_MISSING_ARGUMENT;
    }
}

int32_t ISISAPI ProcInformation(void*, void* record, uint16_t* size) {
    try {
        LogProcedure("WinStation Driver, DriverInfo, pCitrixClient=%X");
        return Client().DriverInfo(static_cast<VdInfoRecord*>(record), size);
    } catch (...) {
        return VD_MISSING_ARGUMENT;
    }
}

int32_t ISISAPI ProcPoll(void*, void*, uint16_t*) {
    try {
        LogProcedure("WinStation Driver, DriverPoll, pCitrixClient=%X");
        return Client().DriverPoll();
    } catch (...) {
        return VD_NOTHING_TO_SEND;
    }
}

int32_t ISISAPI ProcQueryInformation(void*, void* record, uint16_t*) {
    try {
        auto* query = static_cast<VdInformationRecord*>(record);
        if (!query) return VD_MISSING_ARGUMENT;
        if (query->infoClass == VD_INFO_LAST_ERROR) {
            LogProcedure("WinStation Driver, DriverGetLastError, pCitrixClient=%X");
            if (!query->buffer || query->length < sizeof(VdLastError)) return VD_BUFFER_TOO_SMALL;
            const int32_t result = Client().DriverGetLastError(static_cast<VdLastError*>(query->buffer));
            query->returnedLength = sizeof(VdLastError);
            return result;
        }
        LogProcedure("WinStation Driver, DriverQueryInformation, pCitrixClient=%X");
        return Client().DriverQueryInformation(query);
    } catch (...) {
        return VD_MISSING_ARGUMENT;
    }
}

int32_t ISISAPI ProcSetInformation(void*, void*, uint16_t*) {
    try {
        LogProcedure("WinStation Driver, DriverSetInformation, pCitrixClient=%X");
        return Client().DriverSetInformation();
    } catch (...) {
        return VD_MISSING_ARGUMENT;
    }
}

// What arrives on the channel, handed over by the engine.
int32_t ISISAPI ICADataArrival(void*, uint16_t, const uint8_t* bytes, uint32_t length) {
    try {
        LogProcedure("WinStation Driver, ICADataArrival, pCitrixClient=%X");
        Client().DataAvail(bytes, length);
    } catch (...) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DataAvail lost %ld bytes.", static_cast<long>(length));
    }
    return VD_OK;
}

const CitrixVirtualDriverTable g_procedures = {{
    &ProcLoad,
    &ProcUnload,
    &ProcOpen,
    &ProcClose,
    &ProcInformation,
    &ProcPoll,
    &ProcQueryInformation,
    &ProcSetInformation,
}};

}  // namespace

const CitrixVirtualDriverTable& CitrixClientProcedures() { return g_procedures; }

CCitrixClient* CitrixClient() { return g_client.load(); }

// The client object ---------------------------------------------------------------------------

CCitrixClient::~CCitrixClient() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::~CCitrixClient enter");
    Disconnect();
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::~CCitrixClient exit");
}

void CCitrixClient::Disconnect() {
    CCitrixBase::Disconnect();
    if (m_clientThread) WaitForSingleObject(m_clientThread.get(), INFINITE);
    m_clientThread.reset();
    m_bConnected = false;
}

int32_t CCitrixClient::Send(const uint8_t* bytes, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::Send %ld bytes.", static_cast<long>(length));
    return CCitrixBase::Send(bytes, length);
}

int32_t CCitrixClient::Recv(uint8_t* buffer, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::Recv %ld bytes.", static_cast<long>(length));
    return CCitrixBase::Recv(buffer, length);
}

int32_t CCitrixClient::CallEngine(uint32_t index, void* record, uint16_t* size) {
    if (!m_engineLink || !m_engineLink->procedures || !m_engineLink->procedures->procedures[index]) {
        return VD_MISSING_ARGUMENT;
    }
    return m_engineLink->procedures->procedures[index](m_engineLink, record, size);
}

int32_t CCitrixClient::DriverOpen(VdOpenRecord* open, uint16_t* size) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen enter");
    if (size) *size = sizeof(VdOpenRecord);

    char name[SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE] = {};
    SDKDriverBaseC::CitrixChannelName(name);
    SDKPrintMask(LogMask::NETWORK, "Dorr, ovc.pVCName = %s", name);
    VdOpenChannel channel{name, 0, 0};
    VdInformationRecord query{ENGINE_INFO_OPEN_CHANNEL, 0, &channel, sizeof channel, 0};
    uint16_t querySize = sizeof query;
    if (const int32_t result = CallEngine(VD_PROC_QUERY_INFORMATION, &query, &querySize); result != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen error 11");
        return result;
    }
    m_channel = channel.channel;
    if (open) open->channelMask = m_channel < CHANNEL_MASK_BITS ? 1u << m_channel : 0;

    VdWriteHook hook{};
    hook.channel = m_channel;
    hook.moduleRecord = &g_moduleRecord;
    hook.arrival = &ICADataArrival;
    VdInformationRecord set{ENGINE_INFO_WRITE_HOOK, 0, &hook, sizeof hook, 0};
    uint16_t setSize = sizeof set;
    if (const int32_t result = CallEngine(VD_PROC_SET_INFORMATION, &set, &setSize); result != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen error 12");
        return result;
    }
    m_engineData = hook.engineData;
    m_reserveOutput = hook.reserveOutput;
    m_append = hook.append;
    m_write = hook.write;
    m_appendHeader = hook.appendHeader;
    // A write that holds no more than its header carries no byte: no frame could ever pass.
    if (hook.maximumWriteSize <= VD_HEADER_SIZE) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen error 13 - maximum write size %ld.",
                     static_cast<long>(hook.maximumWriteSize));
        return VD_BUFFER_TOO_SMALL;
    }
    m_maxPieceSize = static_cast<uint16_t>(hook.maximumWriteSize - VD_HEADER_SIZE);

    // A client thread of an earlier open ends before the next one starts.
    Disconnect();
    m_bStop = false;
    ClearQueues();
    m_unpacker.Reset();
    m_bConnected = true;
    m_clientThread.reset(CreateThread(nullptr, 0, &ClientThreadEntry, this, CREATE_SUSPENDED, nullptr));
    if (!m_clientThread) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen error 14 - no thread.");
        m_bConnected = false;
        return VD_MISSING_ARGUMENT;
    }
    SetThreadPriority(m_clientThread.get(), THREAD_PRIORITY_ABOVE_NORMAL);
    ResumeThread(m_clientThread.get());
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverOpen exit.");
    return VD_OK;
}

int32_t CCitrixClient::DriverClose() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverClose enter");
    m_bConnected = false;
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverClose exit.");
    return VD_OK;
}

int32_t CCitrixClient::DriverInfo(VdInfoRecord* info, uint16_t* size) {
    if (!info || !size || !info->buffer) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverInfo error 1");
        return VD_MISSING_ARGUMENT;
    }
    *size = sizeof(VdInfoRecord);
    const uint16_t given = info->byteCount;
    info->byteCount = CITRIX_MODULE_INFO_SIZE;
    if (given < CITRIX_MODULE_INFO_SIZE) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverInfo return buffer too small.");
        return VD_BUFFER_TOO_SMALL;
    }
    // The engine's other bytes stay as it gave them.
    auto* module = static_cast<CitrixModuleInfo*>(info->buffer);
    module->byteCount = CITRIX_MODULE_INFO_SIZE;
    module->moduleClass = CITRIX_MODULE_CLASS_VIRTUAL_DRIVER;
    module->versionLow = CITRIX_MODULE_VERSION;
    module->versionHigh = CITRIX_MODULE_VERSION;
    std::memset(module->hostModuleName, 0, sizeof module->hostModuleName);
    std::memcpy(module->hostModuleName, CITRIX_HOST_MODULE_NAME, std::strlen(CITRIX_HOST_MODULE_NAME));
    module->channelMask = g_moduleRecord.channelMask;
    module->flags = 0;
    module->maxDataSize = m_maxPieceSize;
    return VD_OK;
}

int32_t CCitrixClient::WritePiece(const CBufferNode& node) {
    const uint16_t size = static_cast<uint16_t>(node.size);
    if (!m_reserveOutput ||
        m_reserveOutput(m_engineData, static_cast<uint16_t>(size + VD_HEADER_SIZE)) != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll exit - can't get buffer.");
        return VD_NO_OUTPUT_BUFFER;
    }
    int32_t result = m_appendHeader ? m_appendHeader(m_engineData, m_channel, size) : VD_MISSING_ARGUMENT;
    if (result != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll error 11 - AppendVdHeader failed.");
        return result;
    }
    result = m_append ? m_append(m_engineData, node.data.get(), size) : VD_MISSING_ARGUMENT;
    if (result != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll error 12 - OutBufAppend failed.");
        return result;
    }
    result = m_write ? m_write(m_engineData) : VD_MISSING_ARGUMENT;
    if (result != VD_OK) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll error 13 - OutBufWrite failed.");
        return result;
    }
    return VD_OK;
}

int32_t CCitrixClient::DriverPoll() {
    if (WaitForSingleObject(m_sendDataWaiting.get(), 0) != WAIT_OBJECT_0) return VD_NOTHING_TO_SEND;
    QueueLock lock(m_sendLock.get());
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll 1");
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll 2");
    if (m_sendQueue.empty()) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll exit - no data 2.");
        return VD_NOTHING_TO_SEND;
    }
    const CBufferNode& node = *m_sendQueue.front();
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll writing %ld bytes.",
                 static_cast<long>(node.size));
    if (const int32_t result = WritePiece(node); result != VD_OK) return result;
    m_sendQueue.pop_front();
    if (m_sendQueue.empty()) ResetEvent(m_sendDataWaiting.get());
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverPoll exit.");
    return VD_OK;
}

int32_t CCitrixClient::DriverQueryInformation(void* record) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverQueryInformation");
    if (record) {
        constexpr uint16_t ANSWERED = 16;
        std::memcpy(record, &ANSWERED, sizeof ANSWERED);
    }
    return VD_OK;
}

int32_t CCitrixClient::DriverSetInformation() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverSetInformation");
    return VD_OK;
}

int32_t CCitrixClient::DriverGetLastError(VdLastError* error) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DriverGetLastError");
    if (!error) return VD_MISSING_ARGUMENT;
    error->error = g_moduleRecord.lastError;
    error->reserved = 0;
    return VD_OK;
}

void CCitrixClient::DataAvail(const uint8_t* bytes, uint32_t length) {
    constexpr uint32_t LOW_HALF = 0xFFFF;
    length &= LOW_HALF;
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DataAvail %ld bytes.", static_cast<long>(length));
    if (bytes && m_unpacker.AddData(bytes, length)) {
        uint32_t frameLength = 0;
        std::unique_ptr<uint8_t[]> frame = m_unpacker.TakeBuffer(frameLength);
        SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DataAvail got packet %ld bytes.",
                     static_cast<long>(frameLength));
        GotData(frame.get(), frameLength);
    }
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::DataAvail exit.");
}

// The serve loop's thread ---------------------------------------------------------------------

namespace {

// Tells the peer how its connection request went.
void Answer(CSDKCitrixSocket& socket, IsisError code) {
    CSocketPacketResponse response(code);
    socket.SendWithHeader(&response, EPacketType::EPacketTypeData, CompressionMode::Plain);
}

}  // namespace

int32_t CCitrixClient::CitrixClientThread() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread enter");
    CSDKCitrixSocket socket;
    // The second driver instance stays loaded between passes and goes with the thread.
    ChainEntry driver{};
    ModulePipeGuard unload(driver);
    bool loaded = false;
    while (!m_bStop) {
        try {
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 1");
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 2");
            socket.DoServerHandshake();
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 3");
            CSocketPacketConnection connection;
            socket.ReceivePacket(connection, 0);
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 4");

            IsisError code = 0;
            if (!loaded) {
                SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 5");
                // The runtime loads this very module again, found by its name beside the runtime,
                // and starts the new instance.
                OpenModulePipe(driver, GetDriverBaseName().c_str());
                if (!driver.entry) {
                    Answer(socket, CITRIX_DRIVER_NOT_LOADED);
                    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread error 20 - %ld",
                                 static_cast<long>(CITRIX_DRIVER_NOT_LOADED));
                    continue;
                }
                SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 6");
                driver.entry(driver.handle, PIX_TAG_SET_ASCII, TagId::NetworkConnectionInfo,
                             ValueOf(CITRIX_CONNECTION));
                const int32_t answer = driver.entry(driver.handle, PIX_DRV_NETWORK_OPEN, 0, 0);
                code = answer == 0 ? 0 : IsisCodeOf(answer);
            }
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 10");
            Answer(socket, code);
            if (code == 0) {
                loaded = true;
                SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 7");
                const int32_t status = driver.entry(driver.handle, PIX_DRV_NETWORK_RESPOND, 0, 0);
                SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread 8, status = %ld",
                             static_cast<long>(status));
                if (status != 0) return status;
            } else {
                CloseModulePipe(driver);
                SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread error 21 - %ld",
                             static_cast<long>(code));
            }
        } catch (IsisError error) {
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread error 9");
            return error;
        } catch (...) {
            SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread error 10");
        }
    }
    SDKPrintMask(LogMask::NETWORK, "CCitrixClient::CitrixClientThread exit.");
    return 0;
}

DWORD WINAPI CCitrixClient::ClientThreadEntry(void* client) {
    try {
        return static_cast<DWORD>(static_cast<CCitrixClient*>(client)->CitrixClientThread());
    } catch (...) {
        return static_cast<DWORD>(PIX_ERR_SOFTWARE);
    }
}

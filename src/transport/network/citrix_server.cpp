// The server end of the Citrix channel: inside the session, over WFAPI.DLL.

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/settings/setscan.h"
#include "transport/command_record.h"
#include "transport/network/citrix_channel.h"

namespace {

// A length is waited for a second at a time, so that a stop is seen within that second.
constexpr uint32_t LENGTH_WAIT_MS = 1000;
// A payload piece that is late is asked for again after this long, unless the channel stopped.
constexpr uint32_t PIECE_WAIT_MS = 1000;
// When the writer is woken but finds the queue empty, it sleeps this long, so that an event still
// set does not make it spin at full speed.
constexpr DWORD WRITER_IDLE_SLEEP_MS = 1;
// SleepPeriod uses this when no timer period was learnt, because Sleep(0) gives up only the rest
// of a time slice and would let a failing read loop run almost without pause.
constexpr UINT DEFAULT_PERIOD_MS = 1;

constexpr const char* TIME_OUT_SECTION = "Scanner";
constexpr const char* TIME_OUT_KEY = "CitrixTimeOut";

constexpr const char* MULTIMEDIA_LIBRARY = "winmm.dll";
constexpr const char* TIME_GET_DEV_CAPS = "timeGetDevCaps";

}  // namespace

CCitrixServer::CCitrixServer() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::CCitrixServer");
    // The name is a valid empty string before the call that fills it, since it is logged right
    // after and is later handed to the channel's open function.
    m_channelName[0] = '\0';
    SDKDriverBaseC::CitrixChannelName(m_channelName);
    SDKPrintMask(LogMask::NETWORK, "Dorr, SocketName = %s", m_channelName);
    // The default goes in before the setting is read, so it stands when the read throws IsisError
    // and when the setting is negative. A setting of 0 is accepted, while -5 leaves the default.
    m_timeOutSeconds = m_defaultTimeOutSeconds;
    try {
        const int32_t seconds = ReadSetscanInt(TIME_OUT_SECTION, TIME_OUT_KEY, m_defaultTimeOutSeconds);
        if (seconds >= 0) m_timeOutSeconds = seconds;
    } catch (IsisError) {
    }
}

// Disconnect waits for both threads to end. They run on a plain pointer to this object, so its
// members must not be destroyed while either is still running.
CCitrixServer::~CCitrixServer() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::~CCitrixServer");
    Disconnect();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::~CCitrixServer exit.");
}

// The multimedia timer's periods. Its library is loaded only for the question: the driver
// imports no more than the system's core libraries.
void CCitrixServer::ReadTimerCapabilities() {
    using TimeGetDevCapsProc = MMRESULT(WINAPI*)(TIMECAPS * caps, UINT size);
    // The library has to stay loaded for as long as getDevCaps may be called, so its owner lives
    // to the end of the method. If the load fails, m_bTimerRead stays false and the next Connect
    // asks again.
    OwnedLibrary winmm(LoadLibraryA(MULTIMEDIA_LIBRARY));
    if (!winmm) return;
    const auto getDevCaps = reinterpret_cast<TimeGetDevCapsProc>(
        reinterpret_cast<void*>(GetProcAddress(winmm.get(), TIME_GET_DEV_CAPS)));
    TIMECAPS caps{};
    // The flag is set before the answer is known: once the library has loaded, a missing function
    // or a failed call is not tried again. The periods then keep the values they had, and
    // SleepPeriod copes with a minimum of 0.
    m_bTimerRead = true;
    if (getDevCaps && getDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        m_periodMin = caps.wPeriodMin;
        m_periodMax = caps.wPeriodMax;
    }
}

// Both outputs are cleared first, so a caller can test the pointer whatever the call answers. The
// function pointer is not tested here, so callers check m_pfnQuerySessionInformation beforehand. A
// buffer that comes back belongs to the caller and is given back through m_pfnFreeMemory.
bool CCitrixServer::QuerySession(char** information, DWORD* bytes) {
    *information = nullptr;
    *bytes = 0;
    return m_pfnQuerySessionInformation(WF_CURRENT_SERVER, WF_CURRENT_SESSION, WF_SESSION_INFO_SESSION_NUMBER,
                                        information, bytes) != FALSE;
}

bool CCitrixServer::QueryIsRemoteSession() {
    if (!m_pfnQuerySessionInformation) return false;
    char* information = nullptr;
    DWORD bytes = 0;
    const bool answered = QuerySession(&information, &bytes);
    // The order of these tests matters: the first byte may be read only once the call has
    // succeeded, the pointer is set and at least one byte was returned.
    const bool remote = answered && information && bytes > 0 && information[0] != 0;
    // The buffer is given back whenever one was handed out, even if the query itself reported
    // failure.
    if (information && m_pfnFreeMemory) m_pfnFreeMemory(information);
    return remote;
}

// Gives back the two WFAPI buffers and closes the channel, each only if it is held. Every member
// is nulled as it is released, so a second call does nothing. That matters because the reading
// thread can get here through Disconnect2 and the owner can follow later through Disconnect.
void CCitrixServer::ReleaseChannel() {
    std::lock_guard guard(m_channelLock);
    if (m_clientData) {
        if (m_pfnFreeMemory) m_pfnFreeMemory(m_clientData);
        m_clientData = nullptr;
    }
    // The exchange takes the handle and clears the member in one step, so the same handle cannot
    // be closed twice and a later look at m_channel finds null.
    if (HANDLE channel = m_channel.exchange(nullptr)) {
        if (m_pfnVirtualChannelClose) m_pfnVirtualChannelClose(channel);
    }
    if (m_sessionInformation) {
        if (m_pfnFreeMemory) m_pfnFreeMemory(m_sessionInformation);
        m_sessionInformation = nullptr;
    }
}

// Shared by the failures of Connect before its threads exist. The -1 is what
// CSDKCitrixSocket::Connect turns into PIX_ERR_SOCKET_CONNECT.
int32_t CCitrixServer::FailConnect() {
    // Nothing of a failed attempt stays open: the next Connect starts afresh.
    ReleaseChannel();
    return -1;
}

// Returns 0 once both threads are running, or at once if the channel is already connected, and -1
// on failure. The steps build on each other: query the session, open the channel, read the
// client's data for the piece size, empty the queues, then start the threads. Each resource is
// stored in a member as soon as it is obtained, so FailConnect can release whatever the attempt
// had reached.
int32_t CCitrixServer::Connect() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect enter");
    if (m_bConnected) return 0;
    // The threads of a channel that broke end by themselves; they are gone before new ones start.
    if (m_readThread) WaitForSingleObject(m_readThread.get(), INFINITE);
    if (m_writeThread) WaitForSingleObject(m_writeThread.get(), INFINITE);
    m_readThread.reset();
    m_writeThread.reset();
    LoadWFAPI();
    // Asked here rather than at construction: every driver object makes a channel object, and
    // only the reading thread of an open channel sleeps by the timer's period.
    if (!m_bTimerRead) ReadTimerCapabilities();
    // The stop is lifted only after the waits above. If it were cleared earlier, a reading thread
    // left from the last connection could miss it and carry on beside the new one.
    m_bStop = false;

    if (!m_pfnQuerySessionInformation) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 3.");
        return FailConnect();
    }
    char* information = nullptr;
    DWORD informationBytes = 0;
    const bool answered = QuerySession(&information, &informationBytes);
    {
        std::lock_guard guard(m_channelLock);
        // The buffer becomes a member before the answer is looked at, so each failure below
        // releases it through FailConnect.
        m_sessionInformation = information;
    }
    if (!answered) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 1.");
        return FailConnect();
    }
    if (!information || informationBytes == 0 || information[0] == 0) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 2.");
        return FailConnect();
    }
    SDKPrintHexDump(LogMask::NETWORK, "Citrix::WFQuerySessionInformation", information,
                    static_cast<int32_t>(informationBytes));

    HANDLE channel = m_pfnVirtualChannelOpen
                         ? m_pfnVirtualChannelOpen(WF_CURRENT_SERVER, WF_CURRENT_SESSION, m_channelName)
                         : nullptr;
    if (!channel) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 4.");
        return FailConnect();
    }
    // Stored before the client data is queried, so that a failure from here on closes the channel
    // too.
    m_channel = channel;
    SDKPrintMask(LogMask::NETWORK, "Citrix::WFVirtualChannelOpen(0x%x, %ld, %s) returned 0x%x", 0u,
                 static_cast<long>(static_cast<int32_t>(WF_CURRENT_SESSION)), m_channelName,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(channel)));

    void* data = nullptr;
    DWORD dataBytes = 0;
    const bool queried =
        m_pfnVirtualChannelQuery &&
        m_pfnVirtualChannelQuery(channel, WF_CHANNEL_INFO_CLIENT_DATA, &data, &dataBytes) != FALSE;
    {
        std::lock_guard guard(m_channelLock);
        m_clientData = data;
    }
    if (!queried) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 5: GetLastError: %ld.",
                     static_cast<long>(GetLastError()));
        if (data && dataBytes) {
            SDKPrintHexDump(LogMask::NETWORK, "Citrix::WFVirtualChannelQuery", data,
                            static_cast<int32_t>(dataBytes));
        }
        return FailConnect();
    }
    // The client's record is read at fixed offsets: a shorter one is not read at all.
    if (!data || dataBytes < sizeof(CitrixModuleInfo)) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 6: client data of %ld bytes.",
                     static_cast<long>(dataBytes));
        return FailConnect();
    }
    CitrixModuleInfo client;
    // The size was checked above, so this copy stays within the buffer. Copying also avoids any
    // demand on the buffer's alignment, and the values below no longer depend on memory that
    // ReleaseChannel may free.
    std::memcpy(&client, data, sizeof client);
    WFVirtualChannelQuery record;
    record.SetWord(WFVirtualChannelQuery::VDC2H_ByteCount, client.byteCount);
    record.SetByte(WFVirtualChannelQuery::VDC2H_ModuleCount, client.moduleCount);
    record.SetByte(WFVirtualChannelQuery::VDC2H_ModuleClass, client.moduleClass);
    record.SetByte(WFVirtualChannelQuery::VDC2H_VersionL, client.versionLow);
    record.SetByte(WFVirtualChannelQuery::VDC2H_VersionH, client.versionHigh);
    std::span<uint8_t> moduleName = record.FieldBytes(WFVirtualChannelQuery::VDC2H_ModuleName);
    // The smaller of the two sizes is copied, so neither the record's field nor the client's array
    // is overrun if they differ. The record serves only the dump below; the connection itself
    // takes just maxDataSize from the client's data.
    std::memcpy(moduleName.data(), client.moduleName, std::min(moduleName.size(), sizeof client.moduleName));
    std::span<uint8_t> hostName = record.FieldBytes(WFVirtualChannelQuery::VDC2H_HostModuleName);
    std::memcpy(hostName.data(), client.hostModuleName,
                std::min(hostName.size(), sizeof client.hostModuleName));
    record.SetWord(WFVirtualChannelQuery::VDC2H_ModuleDate, client.moduleDate);
    record.SetWord(WFVirtualChannelQuery::VDC2H_ModuleTime, client.moduleTime);
    record.SetDword(WFVirtualChannelQuery::VDC2H_ModuleSize, client.moduleSize);
    record.SetDword(WFVirtualChannelQuery::VDC2H_ChannelMask, client.channelMask);
    record.SetWord(WFVirtualChannelQuery::usMaxDataSize, client.maxDataSize);
    record.Dump(LogMask::NETWORK);

    // A client that takes no bytes at a time could never be sent a frame nor send one.
    if (client.maxDataSize == 0) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 7: the client takes 0 bytes at a time.");
        return FailConnect();
    }
    // Must be set before the reading thread starts, and must not be 0: ReadPayload would then ask
    // for pieces of 0 bytes and its offset would never reach the end.
    m_maxPieceSize = client.maxDataSize;
    // Bytes of an earlier connection belong to no frame of this one.
    ClearQueues();
    // Set before the threads run, because the reading thread may find the channel broken at once
    // and clear the flag in Disconnect2. Setting it after the start could overwrite that and leave
    // a dead channel marked as connected.
    m_bConnected = true;

    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect - Creating Threads");
    // Both threads are created suspended, so neither touches the channel until it is known that
    // both exist and their priority has been set.
    m_readThread.reset(CreateThread(nullptr, 0, &ReadThreadEntry, this, CREATE_SUSPENDED, nullptr));
    m_writeThread.reset(CreateThread(nullptr, 0, &WriteThreadEntry, this, CREATE_SUSPENDED, nullptr));
    if (!m_readThread || !m_writeThread) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect error 8: no threads.");
        // A thread that was made never ran; it sees the stop as it starts.
        m_bStop = true;
        // Disconnect waits for the threads without a time limit, and a suspended thread would
        // never end, so whichever one was made is resumed first.
        if (m_readThread) ResumeThread(m_readThread.get());
        if (m_writeThread) ResumeThread(m_writeThread.get());
        Disconnect();
        return -1;
    }
    for (HANDLE thread : {m_readThread.get(), m_writeThread.get()}) {
        SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL);
        ResumeThread(thread);
    }
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Connect exit");
    return 0;
}

// For the owner's side only: it waits for both threads, so either of them calling it would wait
// for itself for ever. The channel and its buffers are released after the waits, when no thread
// can still be reading or writing through the handle.
void CCitrixServer::Disconnect() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect enter");
    CCitrixBase::Disconnect();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer - Closing Threads");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 1");
    if (m_readThread) WaitForSingleObject(m_readThread.get(), INFINITE);
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 2");
    m_readThread.reset();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 3");
    if (m_writeThread) WaitForSingleObject(m_writeThread.get(), INFINITE);
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 4");
    m_writeThread.reset();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 5");
    ReleaseChannel();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 6");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 7");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 8");
    m_bConnected = false;
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect 9");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect exit");
}

// The form for the reading thread, which cannot wait for its own end. It releases the channel and
// clears m_bConnected but leaves both thread handles in place; the next Connect, or Disconnect,
// waits for the threads and closes the handles.
void CCitrixServer::Disconnect2() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 enter");
    CCitrixBase::Disconnect();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 1");
    ReleaseChannel();
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 2");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 3");
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 4");
    m_bConnected = false;
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Disconnect2 exit");
}

int32_t CCitrixServer::Send(const uint8_t* bytes, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Send %ld bytes.", static_cast<long>(length));
    return CCitrixBase::Send(bytes, length);
}

int32_t CCitrixServer::Recv(uint8_t* buffer, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::Recv %ld bytes.", static_cast<long>(length));
    return CCitrixBase::Recv(buffer, length);
}

// Returns the length when every byte was taken, otherwise -1. A partial write counts as a failure:
// if 100 bytes are given and 60 are written, the result is -1 and WriteThread ends rather than
// sending the next frame after half of this one.
int32_t CCitrixServer::SendFixedSize(const uint8_t* bytes, int32_t length) {
    if (!m_pfnVirtualChannelWrite) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::SendFixedSize error 3");
        return -1;
    }
    ULONG written = 0;
    if (!m_pfnVirtualChannelWrite(m_channel, reinterpret_cast<char*>(const_cast<uint8_t*>(bytes)),
                                  static_cast<ULONG>(length), &written)) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::SendFixedSize error 1");
        return -1;
    }
    if (written != static_cast<ULONG>(length)) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::SendFixedSize error 2");
        return -1;
    }
    return length;
}

// Returns 0 only when exactly `length` bytes arrived. CITRIX_CONNECTION_ERROR means that the read
// failed for a reason other than a time-out, and the callers then close the channel. Everything
// else is -1, after which they read again: a time-out, a missing read function, an exception, or a
// count that differs from the one asked for.
int32_t CCitrixServer::RecvFixedSize(uint8_t* buffer, int32_t length, uint32_t timeoutMs) {
    if (!m_pfnVirtualChannelRead) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::RecvFixedSize error 2");
        return -1;
    }
    ULONG read = 0;
    BOOL answered = FALSE;
    try {
        answered = m_pfnVirtualChannelRead(m_channel, timeoutMs, reinterpret_cast<char*>(buffer),
                                           static_cast<ULONG>(length), &read);
    } catch (...) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::RecvFixedSize error 3");
        return -1;
    }
    if (!answered) {
        // Fetched before anything is logged, because the logging calls may themselves change the
        // thread's last error, and the choice between -1 and CITRIX_CONNECTION_ERROR rests on it.
        const DWORD error = GetLastError();
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::RecvFixedSize error 1");
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::RecvFixedSize error 1, GetLastError()=%X",
                     static_cast<unsigned>(error));
        return error == WF_READ_TIMED_OUT ? -1 : CITRIX_CONNECTION_ERROR;
    }
    if (read != static_cast<ULONG>(length)) {
        SDKPrintMask(LogMask::NETWORK,
                     "CCitrixServer::RecvFixedSize error size mismatch: ulen = %ld, size = %ld",
                     static_cast<long>(read), static_cast<long>(length));
        return -1;
    }
    return 0;
}

void CCitrixServer::LogPeriod() const {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread tc.wPeriodMin=%d", static_cast<int>(m_periodMin));
}

void CCitrixServer::SleepPeriod() const { Sleep(m_periodMin ? m_periodMin : DEFAULT_PERIOD_MS); }

// Reads one payload in pieces; false when the thread is to end (a stop or a broken channel).
bool CCitrixServer::ReadPayload(uint8_t* payload, uint32_t length) {
    const uint32_t piece = m_maxPieceSize;
    // The offset moves only when a piece has arrived whole, so a late piece is asked for again at
    // the same place. There is no limit on the number of tries; a stop or a connection error ends
    // the loop.
    for (uint32_t offset = 0; offset < length;) {
        if (m_bStop) return false;
        // The last piece is cut to what remains. With pieces of 2048, a payload of 5000 bytes is
        // read as 2048 at offset 0, 2048 at 2048 and 904 at 4096.
        const uint32_t size = std::min(piece, length - offset);
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread info - offset=%ld, size=%ld.",
                     static_cast<long>(offset), static_cast<long>(size));
        const int32_t result = RecvFixedSize(payload + offset, static_cast<int32_t>(size), PIECE_WAIT_MS);
        if (result == 0) {
            offset += size;
            continue;
        }
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread error 13");
        if (result == CITRIX_CONNECTION_ERROR) {
            SDKPrintMask(LogMask::NETWORK,
                         "CCitrixServer::ReadThread - retval = %ld. Citrix connection error.",
                         static_cast<long>(result));
            // Disconnect2 and not Disconnect, since this runs on the reading thread.
            Disconnect2();
            return false;
        }
    }
    return true;
}

// Each pass reads a frame's length, then its payload, and hands the payload to GotData. An idle
// channel is the ordinary case: the length read times out, the thread sleeps briefly and looks at
// m_bStop again. The thread ends on a stop, a connection error or a lack of memory.
void CCitrixServer::ReadThread() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread enter.");
    while (!m_bStop) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread 1");
        CitrixFrame frame{0};
        const int32_t result =
            RecvFixedSize(reinterpret_cast<uint8_t*>(&frame), sizeof frame, LENGTH_WAIT_MS);
        if (result != 0) {
            SDKPrintMask(LogMask::NETWORK,
                         "CCitrixServer::ReadThread error 11 (probable timeout) - retval = %ld, size = %ld.",
                         static_cast<long>(result), static_cast<long>(sizeof frame));
            LogPeriod();
            if (result == CITRIX_CONNECTION_ERROR) {
                SDKPrintMask(LogMask::NETWORK,
                             "CCitrixServer::ReadThread - retval = %ld. Citrix connection error.",
                             static_cast<long>(result));
                Disconnect2();
                break;
            }
            SleepPeriod();
            continue;
        }
        const uint32_t length = frame.length;
        if (!CitrixFrame::IsValidLength(length)) {
            SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread error 12 - size = %ld.",
                         static_cast<long>(length));
            LogPeriod();
            SleepPeriod();
            continue;
        }
        std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[length]);
        if (!payload) {
            // The frame's bytes cannot be taken in, so nothing after them could be read in step.
            SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread error 14 - no memory for %ld bytes.",
                         static_cast<long>(length));
            Disconnect2();
            break;
        }
        // On false there is nothing left to do here: either a stop was asked for or ReadPayload
        // has already called Disconnect2.
        if (!ReadPayload(payload.get(), length)) break;
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread 2");
        // The payload buffer is freed at the end of this pass.
        GotData(payload.get(), length);
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread 3");
    }
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread exit. sdrvTimeOut=%d",
                 static_cast<int>(m_timeOutSeconds));
}

// Sends queued frames in order, one for each pass. The event wakes it both for new frames and for
// a stop, so whoever sets m_bStop must also signal m_sendDataWaiting, or the thread stays in its
// wait.
void CCitrixServer::WriteThread() {
    SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread enter.");
    for (;;) {
        WaitForSingleObject(m_sendDataWaiting.get(), INFINITE);
        std::unique_ptr<CBufferNode> node;
        {
            QueueLock lock(m_sendLock.get());
            // The stop is tested before a frame is taken, so frames still queued at that moment
            // are not sent.
            if (m_bStop) {
                SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread exit 1.");
                return;
            }
            if (!m_sendQueue.empty()) {
                node = std::move(m_sendQueue.front());
                m_sendQueue.pop_front();
                // The event is reset only with the last frame, and while the lock is still held. A
                // sender that queues under the same lock and then signals therefore cannot have
                // its signal wiped out by this reset.
                if (m_sendQueue.empty()) ResetEvent(m_sendDataWaiting.get());
            }
        }
        if (!node) {
            SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread sleeping.");
            Sleep(WRITER_IDLE_SLEEP_MS);
            continue;
        }
        // The node has left the queue and the lock is released by now, so a slow write on the
        // channel does not hold up those who are queueing frames.
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread, send %ld bytes",
                     static_cast<long>(node->size));
        if (SendFixedSize(node->data.get(), static_cast<int32_t>(node->size)) < 0) {
            SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread error 4.");
            return;
        }
    }
}

// Connect passes the object itself as the thread's argument. Exceptions are stopped here because
// one that left a thread's entry function would end the whole host process.
DWORD WINAPI CCitrixServer::ReadThreadEntry(void* server) {
    try {
        static_cast<CCitrixServer*>(server)->ReadThread();
    } catch (...) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::ReadThread ended by an exception.");
    }
    return 0;
}

DWORD WINAPI CCitrixServer::WriteThreadEntry(void* server) {
    try {
        static_cast<CCitrixServer*>(server)->WriteThread();
    } catch (...) {
        SDKPrintMask(LogMask::NETWORK, "CCitrixServer::WriteThread ended by an exception.");
    }
    return 0;
}

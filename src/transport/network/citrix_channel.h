#pragma once
// The Citrix virtual channel: the network packet stream between the driver inside a Citrix
// session (the server end, CCitrixServer, over WFAPI.DLL) and the same driver module loaded by
// the ICA client on the user's own computer (the client end, CCitrixClient, a virtual driver of
// the client engine).
//
// What one send puts on the channel is a frame: a CitrixFrame holding the length L (1 to
// CitrixFrame::MaxLength), then L payload bytes, written in pieces of at most the channel's piece
// size. The receiving end reassembles whole frames and queues each payload as one buffer.
//
// Both ends share CCitrixBase: a send queue and a receive queue, each guarded by a lock event
// (auto-reset, signalled while free) and announced by a data event (manual-reset, signalled
// while the queue is not empty, reset only under the queue's lock).
//
// Threads. Server end: the host's or the scan thread sends and receives; ReadThread fills the
// receive queue; WriteThread drains the send queue. Client end: the client engine's thread
// calls the virtual-driver procedures (arrivals fill the receive queue, polls drain the send
// queue); CitrixClientThread runs the second driver instance's serve loop, whose socket sends
// and receives through the same queues.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/citrix_api.h"
#include "platform/critical_section.h"
#include "platform/kernel_handles.h"

// The head of a frame: the payload's length, little-endian, written as its own piece.
struct CitrixFrame {
    uint32_t length;

    // A frame longer than this is never sent nor allocated.
    static constexpr uint32_t MaxLength = 0x10000000;
    static constexpr bool IsValidLength(uint32_t length) { return length >= 1 && length <= MaxLength; }
};
static_assert(sizeof(CitrixFrame) == 4);

// Whether this process runs in a remote Citrix session: the session number that WFAPI.DLL gives
// has a first byte other than 0. Without WFAPI.DLL, false.
bool IsCitrixSession();

// One queued buffer: an owned copy and how much of it was read.
class CBufferNode {
public:
    CBufferNode(const uint8_t* bytes, uint32_t size);
    virtual ~CBufferNode() = default;

    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t offset = 0;  // the first unread byte
};

// Reassembles one frame from the pieces that arrive: a piece of exactly 4 bytes starts a frame
// with its length; the pieces after it fill the frame.
class CDataUnpacker {
public:
    CDataUnpacker() = default;
    virtual ~CDataUnpacker() = default;

    // True exactly when a started frame has received its whole length.
    virtual bool AddData(const uint8_t* bytes, uint32_t length);
    // The completed frame, handed over; the unpacker starts afresh.
    virtual std::unique_ptr<uint8_t[]> TakeBuffer(uint32_t& length);
    virtual void Reset();

private:
    std::unique_ptr<uint8_t[]> m_frame;
    uint32_t m_expected = 0;
    uint32_t m_received = 0;
};

class CCitrixBase {
public:
    CCitrixBase();
    virtual ~CCitrixBase();
    CCitrixBase(const CCitrixBase&) = delete;
    CCitrixBase& operator=(const CCitrixBase&) = delete;

    virtual void InitCitrix();
    // Loads WFAPI.DLL and its seven functions, unless they are loaded; missing ones stay null.
    virtual void LoadWFAPI();
    virtual void DestroyCitrix();
    // Stops the waits: readers and writers wake and end.
    virtual void Disconnect();
    // Queues one frame; answers `length`. Raises PIX_ERR_SOCKET_RECV when not connected.
    virtual int32_t Send(const uint8_t* bytes, int32_t length);
    // Exactly `length` bytes of the oldest payload; answers `length`. Raises PIX_ERR_SOCKET_RECV
    // when not connected, stopped, or when the payload holds fewer (it is then dropped).
    virtual int32_t Recv(uint8_t* buffer, int32_t length);
    // Queues a received payload.
    virtual void GotData(const uint8_t* bytes, uint32_t length);

    bool IsConnected() const { return m_bConnected; }
    uint16_t MaxPieceSize() const { return m_maxPieceSize; }

protected:
    using Queue = std::deque<std::unique_ptr<CBufferNode>>;

    // Takes a queue's lock event for the life of the object.
    class QueueLock {
    public:
        explicit QueueLock(HANDLE lock) : m_lock(lock) { WaitForSingleObject(m_lock, INFINITE); }
        ~QueueLock() { SetEvent(m_lock); }
        QueueLock(const QueueLock&) = delete;
        QueueLock& operator=(const QueueLock&) = delete;

    private:
        HANDLE m_lock;
    };

    // Both queues emptied and their data events reset: what a new connection starts from.
    void ClearQueues();

    Queue m_sendQueue;
    Queue m_receiveQueue;
    OwnedHandle m_sendLock;
    OwnedHandle m_sendDataWaiting;
    OwnedHandle m_receiveLock;
    OwnedHandle m_receiveDataWaiting;
    std::atomic<uint16_t> m_maxPieceSize{0};
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bStop{false};
    CDataUnpacker m_unpacker;

    OwnedLibrary m_wfapi;
    WFVirtualChannelOpenProc m_pfnVirtualChannelOpen = nullptr;
    WFVirtualChannelQueryProc m_pfnVirtualChannelQuery = nullptr;
    WFQuerySessionInformationAProc m_pfnQuerySessionInformation = nullptr;
    WFVirtualChannelCloseProc m_pfnVirtualChannelClose = nullptr;
    WFFreeMemoryProc m_pfnFreeMemory = nullptr;
    WFVirtualChannelWriteProc m_pfnVirtualChannelWrite = nullptr;
    WFVirtualChannelReadProc m_pfnVirtualChannelRead = nullptr;

private:
    void ClearFunctions();
};

// The server end: opens the channel inside the session, then a reading and a writing thread move
// frames between the queues and the channel.
class CCitrixServer : public CCitrixBase {
public:
    CCitrixServer();
    ~CCitrixServer() override;

    void Disconnect() override;
    int32_t Send(const uint8_t* bytes, int32_t length) override;
    int32_t Recv(uint8_t* buffer, int32_t length) override;

    // 0 when the channel is open (also when it already was), -1 otherwise.
    virtual int32_t Connect();
    // Disconnect as the reading thread runs it: without waiting for the threads.
    virtual void Disconnect2();
    // `length` when every byte was written, else -1.
    virtual int32_t SendFixedSize(const uint8_t* bytes, int32_t length);
    // 0 when exactly `length` bytes came within `timeoutMs`; -1 for a time-out or a short read,
    // CITRIX_CONNECTION_ERROR when the channel failed.
    virtual int32_t RecvFixedSize(uint8_t* buffer, int32_t length, uint32_t timeoutMs);
    virtual void ReadThread();
    virtual void WriteThread();

    // Asks WFAPI.DLL (loaded by LoadWFAPI) for the session's number: true when its first byte
    // is not 0. The answer's memory goes back at once.
    bool QueryIsRemoteSession();

    // The channel object's own server flag: it serves the session side.
    bool IsServer() const { return true; }
    int32_t TimeOutSeconds() const { return m_timeOutSeconds; }
    const char* ChannelName() const { return m_channelName; }

    static constexpr int32_t CITRIX_CONNECTION_ERROR = -2;

private:
    // What one session query answers, or the query failed.
    bool QuerySession(char** information, DWORD* bytes);
    // The channel, its client data and the session information given back to WFAPI.DLL.
    void ReleaseChannel();
    void ReadTimerCapabilities();
    // The timer's minimum period, logged after a failed try of a length; slept before the next.
    void LogPeriod() const;
    void SleepPeriod() const;
    int32_t FailConnect();
    bool ReadPayload(uint8_t* payload, uint32_t length);

    static DWORD WINAPI ReadThreadEntry(void* server);
    static DWORD WINAPI WriteThreadEntry(void* server);

    // Room for any channel name the API takes; ours is seven letters and a NUL.
    static constexpr size_t CHANNEL_NAME_FIELD = 256;
    char m_channelName[CHANNEL_NAME_FIELD] = {};
    CriticalSection m_channelLock;  // the channel and the API's memory, freed by either disconnect
    void* m_clientData = nullptr;
    char* m_sessionInformation = nullptr;
    std::atomic<HANDLE> m_channel{nullptr};
    OwnedHandle m_readThread;
    OwnedHandle m_writeThread;
    bool m_bTimerRead = false;
    UINT m_periodMin = 0;
    UINT m_periodMax = 0;
    const int32_t m_defaultTimeOutSeconds = 60;
    int32_t m_timeOutSeconds = 60;
};

// The client end: the virtual driver that the ICA client engine calls. One exists per process,
// made by the first procedure that needs it and deleted by the close procedure.
class CCitrixClient : public CCitrixBase {
public:
    CCitrixClient() = default;
    ~CCitrixClient() override;

    void Disconnect() override;
    int32_t Send(const uint8_t* bytes, int32_t length) override;
    int32_t Recv(uint8_t* buffer, int32_t length) override;

    virtual int32_t DriverOpen(VdOpenRecord* open, uint16_t* size);
    virtual int32_t DriverClose();
    virtual int32_t DriverInfo(VdInfoRecord* info, uint16_t* size);
    virtual int32_t DriverPoll();
    virtual int32_t DriverQueryInformation(void* record);
    virtual int32_t DriverSetInformation();
    virtual int32_t DriverGetLastError(VdLastError* error);
    virtual void DataAvail(const uint8_t* bytes, uint32_t length);
    virtual int32_t CitrixClientThread();

    void SetEngineLink(CitrixEngineLink* link) { m_engineLink = link; }
    uint16_t Channel() const { return m_channel; }

private:
    // A procedure of the engine's table, by index: VD_MISSING_ARGUMENT without a table.
    int32_t CallEngine(uint32_t index, void* record, uint16_t* size);
    int32_t WritePiece(const CBufferNode& node);

    static DWORD WINAPI ClientThreadEntry(void* client);

    CitrixEngineLink* m_engineLink = nullptr;
    void* m_engineData = nullptr;
    VdReserveOutputProc m_reserveOutput = nullptr;
    VdAppendProc m_append = nullptr;
    VdWriteProc m_write = nullptr;
    VdAppendHeaderProc m_appendHeader = nullptr;
    uint16_t m_channel = 0;
    OwnedHandle m_clientThread;
};

// The process's client object, or null.
CCitrixClient* CitrixClient();

// The client end's eight procedures, in table order. The driver module does not export them:
// whatever hands them to a client engine reaches them through this.
const CitrixVirtualDriverTable& CitrixClientProcedures();

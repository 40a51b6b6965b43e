// What both ends of the Citrix channel share: the queues, the frames and WFAPI.DLL.

#include "transport/network/citrix_channel.h"

#include <algorithm>
#include <cstring>

#include "core/isis.h"
#include "core/log/log.h"

namespace {

constexpr DWORD POLL_SLEEP_MS = 1;

}  // namespace

bool IsCitrixSession() {
    try {
        CCitrixServer probe;
        probe.LoadWFAPI();
        return probe.QueryIsRemoteSession();
    } catch (...) {
        return false;
    }
}

// Buffers and frames -------------------------------------------------------------------------

CBufferNode::CBufferNode(const uint8_t* bytes, uint32_t count) : data(new uint8_t[count]), size(count) {
    if (count) std::memcpy(data.get(), bytes, count);
}

bool CDataUnpacker::AddData(const uint8_t* bytes, uint32_t length) {
    if (m_frame) {
        if (length > m_expected - m_received) {
            SDKPrintMask(LogMask::NETWORK, "CDataUnpacker::AddData error 1.");
            return false;
        }
        std::memcpy(m_frame.get() + m_received, bytes, length);
        m_received += length;
        return m_received == m_expected;
    }
    if (length != sizeof(CitrixFrame)) {
        SDKPrintMask(LogMask::NETWORK, "CDataUnpacker::AddData error 2.");
        return false;
    }
    CitrixFrame frame;
    std::memcpy(&frame, bytes, sizeof frame);
    const uint32_t expected = frame.length;
    if (!CitrixFrame::IsValidLength(expected)) {
        SDKPrintMask(LogMask::NETWORK, "CDataUnpacker::AddData error 3.");
        return false;
    }
    m_frame.reset(new uint8_t[expected]);
    m_expected = expected;
    m_received = 0;
    return false;
}

std::unique_ptr<uint8_t[]> CDataUnpacker::TakeBuffer(uint32_t& length) {
    length = m_received;
    std::unique_ptr<uint8_t[]> frame = std::move(m_frame);
    Reset();
    return frame;
}

void CDataUnpacker::Reset() {
    m_frame.reset();
    m_expected = 0;
    m_received = 0;
}

// The shared base -----------------------------------------------------------------------------

CCitrixBase::CCitrixBase() { InitCitrix(); }

CCitrixBase::~CCitrixBase() { DestroyCitrix(); }

void CCitrixBase::ClearFunctions() {
    m_pfnVirtualChannelOpen = nullptr;
    m_pfnVirtualChannelQuery = nullptr;
    m_pfnQuerySessionInformation = nullptr;
    m_pfnVirtualChannelClose = nullptr;
    m_pfnFreeMemory = nullptr;
    m_pfnVirtualChannelWrite = nullptr;
    m_pfnVirtualChannelRead = nullptr;
}

void CCitrixBase::InitCitrix() {
    SDKPrintMask(LogMask::NETWORK, "Enter CCitrixBase::InitCitrix enter");
    m_wfapi.reset();
    ClearFunctions();
    m_sendQueue.clear();
    m_receiveQueue.clear();
    m_sendLock.reset(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    m_sendDataWaiting.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_receiveLock.reset(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    m_receiveDataWaiting.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_sendLock || !m_sendDataWaiting || !m_receiveLock || !m_receiveDataWaiting) Raise(PIX_ERR_NOMEM);
    m_maxPieceSize = 0;
    m_bConnected = false;
    m_bStop = false;
    SDKPrintMask(LogMask::NETWORK, "Enter CCitrixBase::InitCitrix exit");
}

template <class Proc>
static Proc Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void CCitrixBase::LoadWFAPI() {
    if (m_wfapi) return;
    m_wfapi.reset(LoadLibraryA(WFAPI_LIBRARY));
    if (!m_wfapi) return;
    HMODULE module = m_wfapi.get();
    m_pfnVirtualChannelOpen = Resolve<WFVirtualChannelOpenProc>(module, WF_VIRTUAL_CHANNEL_OPEN);
    m_pfnVirtualChannelQuery = Resolve<WFVirtualChannelQueryProc>(module, WF_VIRTUAL_CHANNEL_QUERY);
    m_pfnQuerySessionInformation =
        Resolve<WFQuerySessionInformationAProc>(module, WF_QUERY_SESSION_INFORMATION);
    m_pfnVirtualChannelClose = Resolve<WFVirtualChannelCloseProc>(module, WF_VIRTUAL_CHANNEL_CLOSE);
    m_pfnFreeMemory = Resolve<WFFreeMemoryProc>(module, WF_FREE_MEMORY);
    m_pfnVirtualChannelWrite = Resolve<WFVirtualChannelWriteProc>(module, WF_VIRTUAL_CHANNEL_WRITE);
    m_pfnVirtualChannelRead = Resolve<WFVirtualChannelReadProc>(module, WF_VIRTUAL_CHANNEL_READ);
}

void CCitrixBase::DestroyCitrix() {
    m_bStop = true;
    // Whoever still holds a lock finishes with the queue before it goes.
    if (m_sendLock) WaitForSingleObject(m_sendLock.get(), INFINITE);
    m_sendLock.reset();
    if (m_receiveLock) WaitForSingleObject(m_receiveLock.get(), INFINITE);
    m_receiveLock.reset();
    m_sendDataWaiting.reset();
    m_receiveDataWaiting.reset();
    m_sendQueue.clear();
    m_receiveQueue.clear();
    m_wfapi.reset();
    ClearFunctions();
}

void CCitrixBase::Disconnect() {
    m_bStop = true;
    SetEvent(m_sendDataWaiting.get());
    SetEvent(m_receiveDataWaiting.get());
}

void CCitrixBase::ClearQueues() {
    {
        QueueLock lock(m_sendLock.get());
        m_sendQueue.clear();
        ResetEvent(m_sendDataWaiting.get());
    }
    QueueLock lock(m_receiveLock.get());
    m_receiveQueue.clear();
    ResetEvent(m_receiveDataWaiting.get());
}

int32_t CCitrixBase::Send(const uint8_t* bytes, int32_t length) {
    if (!m_bConnected) {
        SDKPrintMask(LogMask::NETWORK, "Citrix Send not connected, error.");
        Raise(PIX_ERR_SOCKET_RECV);
    }
    // A frame holds at least one byte; the receiving end would drop an empty one unread.
    if (length <= 0) return 0;
    if (!CitrixFrame::IsValidLength(static_cast<uint32_t>(length)) || !bytes) Raise(PIX_ERR_SOCKET_SEND);
    const uint32_t piece = m_maxPieceSize;
    if (piece == 0) Raise(PIX_ERR_SOCKET_SEND);  // a channel that takes nothing can carry no frame

    const uint32_t frameLength = static_cast<uint32_t>(length);
    const CitrixFrame frame{frameLength};

    QueueLock lock(m_sendLock.get());
    m_sendQueue.push_back(std::make_unique<CBufferNode>(reinterpret_cast<const uint8_t*>(&frame), sizeof frame));
    for (uint32_t offset = 0; offset < frameLength; offset += piece) {
        m_sendQueue.push_back(
            std::make_unique<CBufferNode>(bytes + offset, std::min(piece, frameLength - offset)));
    }
    SetEvent(m_sendDataWaiting.get());
    return length;
}

int32_t CCitrixBase::Recv(uint8_t* buffer, int32_t length) {
    if (!m_bConnected) {
        SDKPrintMask(LogMask::NETWORK, "Citrix Recv not connected, error.");
        Raise(PIX_ERR_SOCKET_RECV);
    }
    if (length <= 0) return 0;
    const uint32_t wanted = static_cast<uint32_t>(length);
    for (;;) {
        WaitForSingleObject(m_receiveDataWaiting.get(), INFINITE);
        {
            QueueLock lock(m_receiveLock.get());
            if (!m_receiveQueue.empty()) {
                CBufferNode& node = *m_receiveQueue.front();
                const uint32_t unread = node.size - node.offset;
                if (unread >= wanted) {
                    std::memcpy(buffer, node.data.get() + node.offset, wanted);
                    node.offset += wanted;
                    if (unread == wanted) {
                        m_receiveQueue.pop_front();
                        if (m_receiveQueue.empty()) ResetEvent(m_receiveDataWaiting.get());
                    }
                    return length;
                }
                SDKPrintMask(LogMask::NETWORK,
                             "CCitrixBase::Recv error 3: cur->Size = %ld, size = %ld, cur->Offset = %ld",
                             static_cast<long>(node.size), static_cast<long>(length),
                             static_cast<long>(node.offset));
                m_receiveQueue.pop_front();
                if (m_receiveQueue.empty()) ResetEvent(m_receiveDataWaiting.get());
                Raise(PIX_ERR_SOCKET_RECV);
            }
            if (m_bStop) {
                SDKPrintMask(LogMask::NETWORK, "CCitrixBase::Recv exiting 1.");
                Raise(PIX_ERR_SOCKET_RECV);
            }
        }
        SDKPrintMask(LogMask::NETWORK, "CCitrixBase::Recv waiting.");
        Sleep(POLL_SLEEP_MS);
    }
}

void CCitrixBase::GotData(const uint8_t* bytes, uint32_t length) {
    QueueLock lock(m_receiveLock.get());
    m_receiveQueue.push_back(std::make_unique<CBufferNode>(bytes, length));
    SetEvent(m_receiveDataWaiting.get());
}

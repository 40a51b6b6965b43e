#pragma once
// The network level of the transport chain, the top one:
// - client: a scanner on another computer, named "Network - " and its address, or "Citrix" for
//   the one at the far end of the Citrix channel. While such a device is open (connected), every
//   command travels to that computer as an Exec request, and locks, sense data and closing
//   follow it;
// - server: a driver that the networking server program loaded serves its local scanner to one
//   remote client over the connection the program hands over (NetworkOpen, then NetworkRespond);
// - enumeration: after the local devices, the configured connections; and "Citrix" alone when
//   the driver allows it inside a Citrix session.
//
// The client operations run on the thread that uses the device, the serve loop on the thread
// that sends the respond message; one socket is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "transport/network/packets.h"
#include "transport/sti_passthrough.h"

class CSDKSocketBase;
class CSDKWindowsSocket;
class CSDKCitrixSocket;
class SDKCmdC;

// Windows sockets 2.2, started for the life of the object.
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

private:
    bool m_bStarted = false;
};

class SDKNetworkDevC : public virtual SDKSTIPassthroughC {
public:
    SDKNetworkDevC();
    ~SDKNetworkDevC() override;

    // Keeps the record's bytes as the sense data that the next GetSense request is answered with.
    virtual int32_t StoreSense(const SDKCmdC& record);
    // Runs one command on the remote device (direction ExecRead or ExecWrite); answers 0.
    virtual int32_t ExecNetwork(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                uint32_t direction);
    // Asks the remote device's sense data into the record (at most its size).
    virtual int32_t GetSense(SDKCmdC& record);
    // The Citrix socket for a Citrix connection, else the TCP socket.
    virtual CSDKSocketBase& CurrentSocket();

    int32_t ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                        uint32_t flags) override;
    void Open(const char* deviceName) override;
    void Close() override;
    void IterateBegin() override;
    bool IterateNext(std::string& name, std::string& description) override;
    bool Match(const char* pattern, const char* mask, int32_t length) override;
    int32_t NetworkRespond() override;
    int32_t NetworkOpen() override;
    int32_t LockControl(bool lock) override;
    void DoLock() override;
    void DoUnlock() override;

    bool IsConnected() const { return m_bConnected; }

private:
    enum class ConnectionKind : int32_t { Tcp = 0, Citrix = 1 };
    class ServeSession;

    // The driver's tag NetworkDisableNetworking (5834) is set.
    bool IsNetworkingDisabled() const;
    // The driver class allows Citrix with a non-zero tag 5923.
    bool IsCitrixPermitted() const;
    int32_t TagLong(uint16_t id) const;  // 0 for an absent tag
    std::string TagText(uint16_t id) const;

    void OpenNetworkAddress(const char* deviceName);
    void OpenCitrix();
    std::string StoredUserName(const char* deviceName);
    void CloseCurrentSocket();
    // A remote step whose failure leaves the stream out of step closes the connection.
    template <class Step>
    void RemoteStep(Step&& step);

    // Members are destroyed in reverse: Windows sockets stop after both sockets are closed.
    WinsockSession m_winsock;
    int32_t m_lIterationIndex = 1;  // the next configured connection to offer
    std::string m_moduleBaseName;   // the settings section of the configured connections
    bool m_bLocalEnumerationDone = false;
    bool m_bCitrixOffered = false;
    ConnectionKind m_connectionKind = ConnectionKind::Tcp;
    std::unique_ptr<CSDKCitrixSocket> m_citrixSocket;
    std::unique_ptr<CSDKWindowsSocket> m_tcpSocket;
    bool m_bConnected = false;
    CSocketPacketData m_senseData;  // what a GetSense request is answered with
};

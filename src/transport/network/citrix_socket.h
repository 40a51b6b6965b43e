#pragma once
// The packets of the network protocol over the Citrix virtual channel. On the session side (the
// driver that a host loaded inside a Citrix session) the socket owns the channel's server end;
// on the user's own computer it works through the process's client end.

#include <memory>

#include "transport/network/socket.h"

class CCitrixServer;

class CSDKCitrixSocket : public CSDKSocketBase {
public:
    CSDKCitrixSocket();
    ~CSDKCitrixSocket() override;

    int32_t Close() override;
    // Opens the channel's server end; from then on the socket is on the session side.
    int32_t Connect() override;
    int32_t Send(const uint8_t* bytes, int32_t length) override;
    // The channel has no time-out of its own; `timeoutSeconds` is not used.
    int32_t Recv(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) override;

private:
    bool IsSessionSide() const;

    std::unique_ptr<CCitrixServer> m_channel;
    bool m_bServer = false;  // set by Connect
};

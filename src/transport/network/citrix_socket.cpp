// The packets of the network protocol over the Citrix channel: the session side owns the
// channel's server end, the user's side works through the process's client end.

#include "transport/network/citrix_socket.h"

#include "core/isis.h"
#include "core/log/log.h"
#include "transport/network/citrix_channel.h"

namespace {

// The channel has no time-out of its own; the log shows this in its place.
constexpr long NO_TIME_OUT = -1;

}  // namespace

CSDKCitrixSocket::CSDKCitrixSocket() : m_channel(std::make_unique<CCitrixServer>()) {
    SDKPrintMask(LogMask::NETWORK, "Citrix CSDKCitrixSocket.");
}

CSDKCitrixSocket::~CSDKCitrixSocket() {
    SDKPrintMask(LogMask::NETWORK, "Citrix ~CSDKCitrixSocket.");
    m_channel.reset();
}

bool CSDKCitrixSocket::IsSessionSide() const {
    const bool channelIsServer = m_channel->IsServer();
    SDKPrintMask(LogMask::NETWORK, "CSDKCitrixSocket::GetbServer() returns %d.", channelIsServer ? 1 : 0);
    SDKPrintMask(LogMask::NETWORK, "CSDKCitrixSocket::GetbServer() bServer returns %d.", m_bServer ? 1 : 0);
    return channelIsServer && m_bServer;
}

int32_t CSDKCitrixSocket::Close() {
    SDKPrintMask(LogMask::NETWORK, "Citrix Close.");
    if (IsSessionSide()) {
        SDKPrintMask(LogMask::NETWORK, "Citrix Server Close.");
        m_channel->Disconnect();
    }
    SDKPrintMask(LogMask::NETWORK, "Citrix Close 3.");
    return 0;
}

int32_t CSDKCitrixSocket::Connect() {
    SDKPrintMask(LogMask::NETWORK, "Enter Connect.");
    m_bServer = true;
    if (const int32_t result = m_channel->Connect(); result != 0) {
        SDKPrintMask(LogMask::NETWORK, "Error, couldn't connect.");
        // The channel answers -1, which is no ISIS code: the caller hears of a failed connection.
        Raise(result == -1 ? PIX_ERR_SOCKET_CONNECT : result);
    }
    SDKPrintMask(LogMask::NETWORK, "Connected!");
    return 0;
}

int32_t CSDKCitrixSocket::Send(const uint8_t* bytes, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "Enter CSDKCitrixSocket::Send");
    int32_t sent = 0;
    if (IsSessionSide()) {
        sent = m_channel->Send(bytes, length);
    } else {
        CCitrixClient* client = CitrixClient();
        if (!client) {
            SDKPrintMask(LogMask::NETWORK, "Enter CSDKCitrixSocket::Send Error: pCitrixClient is 0.");
            Raise(PIX_ERR_SOFTWARE);
        }
        sent = client->Send(bytes, length);
    }
    if (sent < 0) Raise(sent);
    SDKPrintMask(LogMask::NETWORK, "Exit Send %ld bytes sent", static_cast<long>(sent));
    return sent;
}

int32_t CSDKCitrixSocket::Recv(uint8_t* buffer, int32_t length, int32_t /*timeoutSeconds*/) {
    SDKPrintMask(LogMask::NETWORK, "Enter Recv, timeout = %ld seconds", NO_TIME_OUT);
    int32_t received = 0;
    if (IsSessionSide()) {
        received = m_channel->Recv(buffer, length);
        if (received == 0) Raise(PIX_ERR_SOCKET_TIMEOUT);
    } else {
        CCitrixClient* client = CitrixClient();
        if (!client) {
            SDKPrintMask(LogMask::NETWORK, "Enter CSDKCitrixSocket::Send Error 2: pCitrixClient is 0.");
            Raise(PIX_ERR_SOFTWARE);
        }
        received = client->Recv(buffer, length);
    }
    SDKPrintMask(LogMask::NETWORK, "Exit Recv got %ld bytes", static_cast<long>(received));
    return received;
}

// Adding and deleting the network connections that the user configured (setscan.ini), from the
// add dialog, the setup sheet's Remove button or the host's messages.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "transport/network/connection_files.h"
#include "transport/network/network_setup.h"

namespace {

constexpr int32_t BY_COMPUTER_NAME = 0;  // any other server type finds the server by address
constexpr int32_t LOWEST_PORT = 1;
constexpr int32_t HIGHEST_PORT = 65535;
// Entries are numbered from 1, so 0 is free to mean that none was found.
constexpr int32_t NO_ENTRY = 0;

constexpr const char* CONNECTION_FORMAT = "%s on Network - %s";  // module base name, address
constexpr const char* INCOMPLETE_TEXT =
    "Incorrect information or not enough information provided to create a connection.";
constexpr const char* DUPLICATE_TEXT =
    "There appears to already be a network scanner configured with that name.  Please choose another name.";
constexpr const char* BAD_SETUP_LOG = "SDKDriverBaseC::NetworkAddConfig(), throw PIX_ERR_BADNETSETUP";

// The buffer has room to spare: the format is 18 characters long, but its two %s are replaced, so
// only 14 of them reach the text. A module of 3 and an address of 10 characters make 27, in a
// buffer of 31 that also holds the closing null.
std::string ConnectionText(const std::string& module, const std::string& address) {
    std::string text(module.size() + address.size() + std::strlen(CONNECTION_FORMAT), '\0');
    const int length = std::snprintf(text.data(), text.size(), CONNECTION_FORMAT, module.c_str(), address.c_str());
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

}  // namespace

int32_t SDKDriverBaseC::NetworkAddConfig(int32_t flags) {
    auto tag = [this](SDKTagBaseC* cached, const char* name) -> SDKTagBaseC& {
        return NetworkSetupTag(*this, cached, name);
    };
    // The add dialog stays open for the user to correct the entry.
    auto refuse = [this, flags](const char* text) {
        if (flags & NETWORK_SETUP_INTERACTIVE) {
            ShowNetworkMessage(*this, text);
            return PIX_ERR_CANCEL;
        }
        SDKPrintMask(LogMask::IO_CMD, BAD_SETUP_LOG);
        return PIX_ERR_BADNETSETUP;
    };

    const bool byAddress =
        tag(m_tags.networkAddServerType, "NetworkAddServerType").GetLong(0) != BY_COMPUTER_NAME;
    const std::string scanner = tag(m_tags.networkAddShareName, "NetworkAddShareName").GetAscii();
    std::string host;
    int32_t port = 0;
    if (byAddress) {
        host = tag(m_tags.networkAddServerIP, "NetworkAddServerIP").GetAscii();
        port = tag(m_tags.networkAddServerPort, "NetworkAddServerPort").GetLong(0);
        // A port out of range, such as 70000, empties the host, so the entry is refused below just
        // like one without an address.
        if (port < LOWEST_PORT || port > HIGHEST_PORT) host.clear();
    } else {
        host = tag(m_tags.networkAddServerName, "NetworkAddServerName").GetAscii();
    }
    const std::optional<std::string> address =
        host.empty() || scanner.empty() ? std::nullopt : BuildNetworkAddress(host, port, scanner);
    if (!address) return refuse(INCOMPLETE_TEXT);

    const std::string section = GetDriverBaseName();
    const std::string connection = ConnectionText(section, *address);
    int32_t freeEntry = NO_ENTRY;
    int32_t number = 1;
    // The search runs on to the first missing entry even after a free one was found, since a
    // duplicate may lie behind it. With 1 used, 2 blank, 3 used and 4 missing, the new connection
    // goes into 2; without the blank it would go into 4.
    for (;; ++number) {
        const std::optional<StoredNetworkConnection> stored = ReadNetworkConnection(number, section.c_str());
        if (!stored) break;
        if (lstrcmpiA(stored->connection.c_str(), connection.c_str()) == 0) return refuse(DUPLICATE_TEXT);
        if (freeEntry == NO_ENTRY && stored->connection.empty() && stored->userName.empty())
            freeEntry = number;
    }
    const std::string userName = tag(m_tags.networkAddUserName, "NetworkAddUserName").GetAscii();
    WriteNetworkConnection(freeEntry != NO_ENTRY ? freeEntry : number, section.c_str(), connection, userName);
    return 0;
}

// Deleting blanks the entry instead of removing it. ReadNetworkConnection reports a missing key as
// no entry, which ends the search in NetworkAddConfig, so a gap would hide the entries behind it.
// The blank one is filled again by a later add.
int32_t SDKDriverBaseC::NetworkDeleteConfig(int32_t) {
    SDKTagBaseC& list = NetworkSetupTag(*this, m_tags.networkNetworkConfig, "NetworkNetworkConfig");
    const std::string selected = list.GetAscii();
    // Each item carries its entry number, whatever deleted entries lie before it; the empty
    // item of an empty list carries none.
    const int32_t number = list.GetChoice()->FindText(selected.c_str(), nullptr);
    if (number != NO_ENTRY) {
        WriteNetworkConnection(number, GetDriverBaseName().c_str(), std::string(), std::string());
        list.GetChoice();  // the list as it is now
    }
    return 0;
}

#pragma once
// The network level of the transport chain, the top one: a scanner on another computer, named
// "Network - " and its address, or "Citrix" for the one at the far end of the Citrix channel;
// the server role that serves the local scanner to such a client; and, after the local devices,
// the configured connections as devices to choose.
//
// This build carries no packet protocol: a network or Citrix name that networking allows is
// refused with PIX_ERR_NODEV, and the server messages answer PIX_ERR_NOT_AVAILABLE. With no
// connection ever open, matches, locks and commands are those of the local levels.

#include <cstdint>
#include <string>

#include "transport/sti_passthrough.h"

class SDKNetworkDevC : public virtual SDKSTIPassthroughC {
public:
    SDKNetworkDevC() = default;
    ~SDKNetworkDevC() override = default;

    void Open(const char* deviceName) override;
    void IterateBegin() override;
    bool IterateNext(std::string& name, std::string& description) override;
    int32_t NetworkRespond() override;
    int32_t NetworkOpen() override;
    int32_t NetworkOpenDialog(int32_t parent, int32_t flags) override;

private:
    // The driver's tag NetworkDisableNetworking (5834) is set.
    bool IsNetworkingDisabled() const;
    // The driver class allows Citrix with a non-zero tag 5923.
    bool IsCitrixPermitted() const;

    int32_t m_lIterationIndex = 1;  // the next configured connection to offer
    std::string m_moduleBaseName;   // the settings section of the configured connections
    bool m_bLocalEnumerationDone = false;
};

#include "transport/network_device.h"

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "transport/network/connection_files.h"

namespace {

constexpr uint16_t TAG_ID_NETWORK_DISABLE_NETWORKING = 5834;
constexpr uint16_t TAG_ID_CITRIX_PERMISSION = 5923;  // no tag of this model answers it

}  // namespace

bool SDKNetworkDevC::IsNetworkingDisabled() const {
    SDKTagBaseC* tag = m_pOwner ? m_pOwner->FindTag(TAG_ID_NETWORK_DISABLE_NETWORKING) : nullptr;
    return tag && tag->GetLong(0) != 0;
}

bool SDKNetworkDevC::IsCitrixPermitted() const {
    SDKTagBaseC* tag = m_pOwner ? m_pOwner->FindTag(TAG_ID_CITRIX_PERMISSION) : nullptr;
    return tag && tag->GetLong(0) != 0;
}

void SDKNetworkDevC::Open(const char* deviceName) {
    const char* name = deviceName ? deviceName : "";
    if (IsNetworkDeviceName(name)) {
        m_bSimulatedDevice = false;
        if (IsNetworkingDisabled()) Raise(PIX_ERR_NET_DISABLED);
        // No packet protocol reaches the computer the address names.
        Raise(PIX_ERR_NODEV);
    }
    if (IsCitrixDeviceName(name)) {
        m_bSimulatedDevice = false;
        if (IsNetworkingDisabled() || !IsCitrixPermitted()) Raise(PIX_ERR_NET_DISABLED);
        Raise(PIX_ERR_NODEV);
    }
    SDKSTIPassthroughC::Open(name);
}

void SDKNetworkDevC::IterateBegin() {
    SDKSTIPassthroughC::IterateBegin();
    m_lIterationIndex = 1;
    m_moduleBaseName = GetDriverBaseName();
    m_bLocalEnumerationDone = false;
}

bool SDKNetworkDevC::IterateNext(std::string& name, std::string& description) {
    // A Citrix session is not detected here, so the Citrix channel is never the only device.
    if (!m_bLocalEnumerationDone) {
        if (SDKSTIPassthroughC::IterateNext(name, description)) return true;
        m_bLocalEnumerationDone = true;
    }
    if (IsNetworkingDisabled()) return false;
    description.clear();
    // The index stops at the first missing entry, so that the end stays the end even where
    // the file holds entries past a gap.
    while (const std::optional<StoredNetworkConnection> stored =
               ReadNetworkConnection(m_lIterationIndex, m_moduleBaseName.c_str())) {
        ++m_lIterationIndex;
        const size_t device = stored->connection.find(DeviceName::NetworkPrefix);
        if (device != std::string::npos) {
            name = stored->connection.substr(device);
            return true;
        }
    }
    return false;
}

int32_t SDKNetworkDevC::NetworkRespond() { Raise(PIX_ERR_NOT_AVAILABLE); }

int32_t SDKNetworkDevC::NetworkOpen() { Raise(PIX_ERR_NOT_AVAILABLE); }

int32_t SDKNetworkDevC::NetworkOpenDialog(int32_t /*parent*/, int32_t /*flags*/) {
    Raise(PIX_ERR_NOT_AVAILABLE);
}

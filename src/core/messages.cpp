#include "core/messages.h"

#include <windows.h>

#include "core/isis.h"

namespace {

const char* const kMessageTypeNames[] = {
    "SDK_MSG_WINDOW_START, // 0", "SDK_MSG_WINDOW_DONE,  // 1", "SDK_MSG_TAG_LONG,     // 2",
    "SDK_MSG_DATA,         // 3", "SDK_MSG_ERROR,        // 4", "SDK_MSG_SCAN_DONE,    // 5",
    "SDK_MSG_TAG_ASCII,    // 6", "SDK_MSG_TAG_RAT,      // 7", "SDK_MSG_BARDATAREADY, // 8",
    "SDK_MSG_NEXTPAGE,     // 9", "SDK_MSG_ENDORSER_DATA_START, // 10", "SDK_MSG_ENDORSER_DATA_READY, // 11",
};

}  // namespace

const char* GetMessageTypeName(int32_t type) {
    if (type < 0 || type >= static_cast<int32_t>(std::size(kMessageTypeNames))) return "unknown";
    return kMessageTypeNames[type];
}

SDKMsgErrorC::SDKMsgErrorC(int32_t code, bool simulated)
    : m_lError(code), m_dwTickCount(code == PIX_ERR_NOPAGE ? GetTickCount() : 0), m_bSimulated(simulated) {}

template <int32_t N>
std::unique_ptr<SDKMsgC> SDKMsgDataC<N>::Clone() const {
    auto copy = std::make_unique<SDKMsgDataC>(m_dwKind);
    copy->m_lByteCount = m_lByteCount;
    copy->m_pShared = m_pShared;  // one more reference to the shared data
    copy->m_lOffset = m_lOffset;
    copy->m_data = m_data;
    return copy;
}

template <int32_t N>
uint8_t* SDKMsgDataC<N>::GetData() {
    if (!m_pShared) return m_data.data();
    uint8_t* base = m_pShared->data ? m_pShared->data.get() : m_pShared->inlineBytes.get();
    return base + m_lOffset;
}

template class SDKMsgDataC<4096>;
template class SDKMsgDataC<8192>;
template class SDKMsgDataC<65536>;
template class SDKMsgDataC<65550>;

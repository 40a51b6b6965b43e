// The driver's tag table: every tag enters itself as it is constructed; lookups by ISIS id and
// by name, and the walks over all tags, follow the table's order.

#include <windows.h>

#include <atomic>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

// The row of the last successful GetTag, shared by every driver instance and thread. A stale
// row is harmless: its id is compared before it is used.
std::atomic<uint32_t> g_lastTagRow{0};

}  // namespace

void SDKDriverBaseC::AddTag(SDKTagBaseC* tag) { m_tagTable.push_back({tag, 0}); }

SDKTagBaseC* SDKDriverBaseC::GetTag(uint32_t id) {
    const uint16_t wanted = static_cast<uint16_t>(id);
    const uint32_t cached = g_lastTagRow.load(std::memory_order_relaxed);
    if (cached < m_tagTable.size() && m_tagTable[cached].wTagID == wanted) return m_tagTable[cached].tag;
    for (uint32_t row = 0; row < m_tagTable.size(); ++row) {
        if (m_tagTable[row].wTagID == wanted) {
            g_lastTagRow.store(row, std::memory_order_relaxed);
            return m_tagTable[row].tag;
        }
    }
    Raise(PIX_ERR_NOTAG);
}

SDKTagBaseC* SDKDriverBaseC::FindTag(uint32_t id) {
    const uint16_t wanted = static_cast<uint16_t>(id);
    for (const SDKTagEntry& row : m_tagTable) {
        if (row.wTagID == wanted) return row.tag;
    }
    return nullptr;
}

SDKTagBaseC* SDKDriverBaseC::FindTagByName(const char* name) {
    if (!name) return nullptr;
    for (const SDKTagEntry& row : m_tagTable) {
        if (lstrcmpiA(row.tag->GetName(), name) == 0) return row.tag;
    }
    return nullptr;
}

SDKTagBaseC* SDKDriverBaseC::GetTagByName(const char* name) {
    SDKTagBaseC* tag = FindTagByName(name);
    if (!tag) Raise(PIX_ERR_NOTAG);
    return tag;
}

void SDKDriverBaseC::SnapshotAllTags() {
    for (const SDKTagEntry& row : m_tagTable) {
        if (row.tag->IsInitialized()) row.tag->Snapshot();
    }
}

void SDKDriverBaseC::FreeAllTagSnapshots() {
    for (const SDKTagEntry& row : m_tagTable) row.tag->FreeSnapshot();
}

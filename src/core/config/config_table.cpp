/*
 * Walks a configuration table row by row, up to its end row, to turn a key of one section into its
 * number or text; a null table or an absent key gives the caller's default.
 */
#include "core/config/config_table.h"

ConfigRow* SDKConfigTableC::Find(int32_t section, int32_t key, bool insert) const {
    if (!m_pTable) return nullptr;
    int32_t current = -1;
    ConfigRow* freeRow = nullptr;
    for (ConfigRow* row = m_pTable; row->key != CONFIG_END; ++row) {
        if (row->key == CONFIG_SECTION) {
            current = row->number;
        } else if (current == section) {
            if (row->key == key) return row;
            // Only noted for now: a row that already has the key may still follow, and it wins.
            if (row->key == CONFIG_FREE && !freeRow) freeRow = row;
        }
    }
    if (!insert || !freeRow) return nullptr;
    freeRow->key = key;
    return freeRow;
}

int32_t SDKConfigTableC::GetLong(int32_t key, int32_t defaultValue) const {
    const ConfigRow* row = Find(m_lSection, key, false);
    return row ? row->number : defaultValue;
}

const char* SDKConfigTableC::GetString(int32_t key, const char* defaultValue) const {
    const ConfigRow* row = Find(m_lSection, TextKey(key), false);
    return row && row->text ? row->text : defaultValue;
}

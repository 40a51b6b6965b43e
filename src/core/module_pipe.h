#pragma once
// A module of an ISIS chain that the driver opens by name through the ISIS runtime, reached
// through its record: the module's message entry and its handle.

#include <cstdint>

#include "core/isis.h"

// Opens the module into an empty record and starts it: 0, or the runtime's ISIS code with the
// record left empty.
int32_t OpenModulePipe(ChainEntry& record, const char* name);
// Closes an open module and empties its record; nothing for an empty record.
void CloseModulePipe(ChainEntry& record);
inline bool IsModulePipeOpen(const ChainEntry& record) { return record.entry != nullptr; }

// Closes the module of a record when its owner goes, however it goes.
class ModulePipeGuard {
public:
    explicit ModulePipeGuard(ChainEntry& record) : m_record(record) {}
    ~ModulePipeGuard() { CloseModulePipe(m_record); }
    ModulePipeGuard(const ModulePipeGuard&) = delete;
    ModulePipeGuard& operator=(const ModulePipeGuard&) = delete;

private:
    ChainEntry& m_record;
};

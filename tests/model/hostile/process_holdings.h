#pragma once
// What a process that keeps the driver module loaded holds of its memory, as a host that scans
// for days would watch it.
//
// The ISIS runtime's stand-ins load with the driver module and stay as long as it does, and
// each keeps a journal of the calls it received for the tests to read: up to 65536 calls, of 272
// bytes each in the localisation library's (about 100 calls an instance) and of 56 in the module
// library's. A real runtime keeps no such journal, so a long run empties them before it
// measures; otherwise their 20 MB would pass for the driver's holdings.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/standin_api.h"

// The bytes of the blocks live in all of the process's heaps: what its code holds, whatever the
// system makes of the pages beneath (Wine's private-bytes figures count pages, and its own).
inline size_t LiveHeapBytes() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
    heaps.resize(
        std::min<size_t>(heaps.size(), GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data())));
    size_t bytes = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

// Empties the journals of the runtime's stand-ins the driver module loaded.
inline void ForgetRuntimeStandinCalls() {
    for (const char* library : {"qdloc.dll", "qddflt.dll", "qdpixm.dll"}) {
        const HMODULE module = GetModuleHandleA(library);
        const auto reset = reinterpret_cast<StandinResetProc>(
            module ? reinterpret_cast<void*>(GetProcAddress(module, STANDIN_RESET)) : nullptr);
        if (reset) reset();
    }
}

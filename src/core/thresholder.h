#pragma once
// The optional software thresholder THR.DLL, loaded when the model's configuration asks for it.
// Any step that fails leaves it unloaded; a driver works without it.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/thresholder.h"

class SDKThresholderC {
public:
    SDKThresholderC();
    ~SDKThresholderC() { Unload(); }
    SDKThresholderC(const SDKThresholderC&) = delete;
    SDKThresholderC& operator=(const SDKThresholderC&) = delete;

    // Loads the library, initialises it, learns its kinds and opens its fastest thresholder.
    // False, with the reason in the log, when any step fails.
    bool Load();
    // Closes and frees a loaded thresholder; nothing when none is loaded.
    void Unload();
    bool IsLoaded() const { return m_hModule != nullptr; }

    const std::string& VersionText() const { return m_version; }
    const std::vector<int32_t>& Kinds() const { return m_kinds; }

private:
    struct Entries {
        ThrVerLenProc verLen = nullptr;
        ThrVerCopyProc verCopy = nullptr;
        ThrEnumProc enumerate = nullptr;
        ThrPropNumProc propNum = nullptr;
        ThrPropHndlProc propHndl = nullptr;
        ThrOpenProc open = nullptr;
        ThrCloseProc close = nullptr;
        ThrInitProc init = nullptr;
        ThrDeInitProc deInit = nullptr;
    };

    bool ResolveEntries();
    bool ReadKinds();
    void ReadVersion();
    // Frees the library after a failed step: initialised, the library is told first.
    void Abandon(bool initialised);

    HMODULE m_hModule = nullptr;
    bool m_bOpen = false;
    Entries m_entries;
    ThrRecord m_record{};
    std::string m_version;
    std::vector<int32_t> m_kinds;
};

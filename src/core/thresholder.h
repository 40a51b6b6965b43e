#pragma once
// The optional software thresholder THR.DLL, loaded when the model's configuration asks for it.
// Any step that fails leaves it unloaded; a driver works without it.
//
// Threads: the host's thread loads and unloads it at the driver's start and end; the scan
// queue's reader runs pages through it in between (the threshold layer).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_handles.h"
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
    bool IsLoaded() const { return m_library != nullptr; }

    // The kind of the open thresholder; THR_NO_KIND when none is open.
    int32_t CurrentKind() const { return m_bOpen ? m_record.kind : THR_NO_KIND; }
    // Closes the open thresholder and opens one of `kind` in its place. False when none could
    // be opened; then none is open.
    bool Reopen(int32_t kind);

    // A page's job on the open thresholder. Each answers the library's result, 0 on success;
    // PIX_ERR_SOFTWARE when no thresholder is open.
    int32_t SetGeneric(int32_t brightness, int32_t contrast, int32_t method);
    int32_t Write(ThrJob& job);
    int32_t Read(ThrJob& job);

    static constexpr int32_t THR_NO_KIND = 0;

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
        ThrSetGenericProc setGeneric = nullptr;
        ThrWriteProc write = nullptr;
        ThrReadProc read = nullptr;
    };

    bool ResolveEntries();
    bool ReadKinds();
    void ReadVersion();
    // Frees the library after a failed step: initialised, the library is told first.
    void Abandon(bool initialised);

    OwnedLibrary m_library;
    bool m_bOpen = false;
    Entries m_entries;
    ThrRecord m_record{};
    std::string m_version;
    std::vector<int32_t> m_kinds;
};

/*
 * Takes a snapshot of the calling process's resources and formats it as text. Measure asks Windows
 * for the GDI and USER counts directly, and gets the others through helpers that probe or walk the
 * process.
 */
#include "process_resources.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <vector>

namespace isishost {
namespace {

// Takes slots until TlsAlloc has none left, counts them and gives them all back. Until the second
// loop runs the process has no free slot, so measure when no other thread needs a new one.
int32_t FreeTlsSlots() {
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
    for (DWORD slot : taken) TlsFree(slot);
    return static_cast<int32_t>(taken.size());
}

// GetProcessHandleCount where the system keeps the count; otherwise (Wine answers 0) each
// handle value is asked for its flags.
int32_t HandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return static_cast<int32_t>(count);
    // Probes the values 4, 8, 12 and so on up to 65532; a handle with a higher value is not
    // counted.
    constexpr uintptr_t HANDLE_STEP = 4, HANDLE_LIMIT = 0x10000;
    for (uintptr_t value = HANDLE_STEP; value < HANDLE_LIMIT; value += HANDLE_STEP) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return static_cast<int32_t>(count);
}

size_t CommittedPrivateBytes() {
    size_t bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    // Each step starts where the last region ended, and the walk stops when VirtualQuery no longer
    // describes an address.
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        // Reserved address space, mapped files and module images are left out.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    }
    return bytes;
}

int32_t ModuleCount() {
    DWORD bytes = 0;
    // With no array to fill, the call only reports the bytes needed: 160 bytes of 4-byte handles
    // mean 40 modules.
    EnumProcessModules(GetCurrentProcess(), nullptr, 0, &bytes);
    return static_cast<int32_t>(bytes / sizeof(HMODULE));
}

}  // namespace

ProcessResources ProcessResources::Measure() {
    ProcessResources resources;
    resources.freeTlsSlots = FreeTlsSlots();
    resources.handles = HandleCount();
    resources.gdiObjects = static_cast<int32_t>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    resources.userObjects = static_cast<int32_t>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    resources.privateBytes = CommittedPrivateBytes();
    resources.modules = ModuleCount();
    return resources;
}

std::string ProcessResources::Text() const {
    char text[192];
    // The casts to long match %ld whatever type int32_t stands for. 1536 private bytes print as
    // 1.5 KiB.
    snprintf(
        text, sizeof text,
        "TLS slots free %ld, handles %ld, GDI objects %ld, USER objects %ld, private %.1f KiB, modules %ld",
        static_cast<long>(freeTlsSlots), static_cast<long>(handles), static_cast<long>(gdiObjects),
        static_cast<long>(userObjects), static_cast<double>(privateBytes) / 1024.0,
        static_cast<long>(modules));
    return text;
}

}  // namespace isishost

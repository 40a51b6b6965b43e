#pragma once
// What a process holds of the system's limited resources, as a host that loads and unloads
// drivers for weeks would watch it: thread-local storage slots still free, handles, GDI and USER
// objects, committed private memory and loaded modules.

#include <cstddef>
#include <cstdint>
#include <string>

namespace isishost {

struct ProcessResources {
    int32_t freeTlsSlots = 0;  // what TlsAlloc can still give
    int32_t handles = 0;
    int32_t gdiObjects = 0;
    int32_t userObjects = 0;
    size_t privateBytes = 0;  // committed private memory
    int32_t modules = 0;

    static ProcessResources Measure();
    // One line, "TLS slots free 1024, handles 80, ...".
    std::string Text() const;
};

}  // namespace isishost

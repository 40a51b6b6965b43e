// The module's allocations: a failing one is logged with its size and then fails as usual.

#include <cstdlib>
#include <new>

#include "core/log/log.h"

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    SDKPrintMask(LogMask::SCAN_THRD, "ZADAV: Out of Memory (allocation size %d)", static_cast<int>(size));
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
